// The records behind a report's game: the reading of the logs with and without keeping where their
// games begin, and one game's records read again, as the windows' records dialog and status line
// ask for them (ReportSources::game).
//
// Usage: records-bench read LOG...        reads the logs, keeping nothing more
//        records-bench keep LOG...        reads them keeping where each game begins
//        records-bench game RUNS LOG...   keeps them, then reads the first, the middle and the last
//                                         game of the report again RUNS times each and prints the
//                                         time of the first reading and the median
// Prints figures; checks nothing.
#include "analysis/run.h"
#include "report/report.h"
#include "report/sources.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

double millisecondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: records-bench read|keep LOG... | game RUNS LOG...\n", stderr);
        return 2;
    }
    const std::string mode = argv[1];
    const int first = mode == "game" ? 3 : 2;
    const int runs = mode == "game" ? std::max(1, std::atoi(argv[2])) : 0;
    const std::vector<std::string> logs(argv + first, argv + argc);

    ruk::RunStarts starts;
    ruk::ReadControl control;
    control.starts = &starts;
    const auto start = std::chrono::steady_clock::now();
    {
        ruk::Store store;
        ruk::readLogs(store, logs, mode == "read" ? nullptr : &control);
    }
    const double reading = millisecondsSince(start);
    if (mode != "game") {
        return 0;
    }

    std::size_t games = 0;
    std::size_t kept = 0;
    for (const ruk::LogStarts& log : starts.logs) {
        games += log.closedGames() + 1;
        kept += log.keptBytes();
    }
    std::printf("read %zu logs keeping where their %zu games begin in %.0f ms: %zu bytes of "
                "starts, %.2f a game\n",
                logs.size(), games, reading, kept,
                games > 0 ? static_cast<double>(kept) / static_cast<double>(games) : 0.0);
    const ruk::ReportSources sources(std::move(starts));
    for (const std::size_t game : {std::size_t{1}, sources.games() / 2, sources.games()}) {
        std::vector<double> times;
        std::size_t lines = 0;
        for (int run = 0; run < runs; ++run) {
            const auto at = std::chrono::steady_clock::now();
            const ruk::GameSources found = sources.game(game);
            times.push_back(millisecondsSince(at));
            lines = 0;
            for (const ruk::LogGame& part : found.logs) {
                lines += part.records.lines.size();
            }
        }
        const double once = times.front();
        std::sort(times.begin(), times.end());
        std::printf("game %zu of %zu (%zu lines in all): first %.3f ms, median %.3f ms\n", game,
                    sources.games(), lines, once, times[times.size() / 2]);
    }
    return 0;
}
