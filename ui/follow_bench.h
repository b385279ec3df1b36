// What both windows' benchmarks time of following the logs as they grow, with no toolkit: two
// logs, each written one more game every 0.2 s by a thread of their own as the window follows
// them; meanwhile a caret move (Down, then Up) every 0.1 s, each timed until painted, and how long
// the window's thread is held up at a time; each reading by itself from its start to its report
// shown, in the process's processor time; then F5 on the logs as they have grown. The benchmark
// calls tick() every few milliseconds from a timer of its window.
#pragma once

#include "ui/bench_timing.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

namespace ruk::ui::bench {

// The last game of the log at `path` that an end record GE closes, from its start record GS: what
// the program writing the log would write next. Empty when there is none near the end.
inline std::string lastGameOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary | std::ios::ate);
    const std::streamoff size = in.tellg();
    const std::streamoff from = std::max<std::streamoff>(0, size - (std::streamoff{1} << 16));
    in.seekg(from);
    std::string tail(static_cast<std::size_t>(size - from), '\0');
    in.read(tail.data(), static_cast<std::streamsize>(tail.size()));
    const std::size_t end = tail.rfind(":GE:");
    const std::size_t start = end == std::string::npos ? end : tail.rfind(":GS:", end);
    if (start == std::string::npos) {
        return {};
    }
    const std::size_t lineStart = tail.rfind('\n', start) + 1; // npos + 1 == 0
    const std::size_t lineEnd = tail.find('\n', end);
    return tail.substr(lineStart,
                       lineEnd == std::string::npos ? std::string::npos : lineEnd + 1 - lineStart);
}

// Copies of `logs` (UTF-8 paths), made in `folder` under their own names: what the benchmark
// grows. The folder's name must hold no role's letters: a log's role is read from its path.
inline std::vector<std::string> copiesIn(const std::filesystem::path& folder,
                                         const std::vector<std::string>& logs) {
    namespace fs = std::filesystem;
    fs::create_directories(folder);
    std::vector<std::string> copies;
    for (const std::string& log : logs) {
        const fs::path from(std::u8string(log.begin(), log.end()));
        const fs::path copy = folder / from.filename();
        fs::copy_file(from, copy, fs::copy_options::overwrite_existing);
        const std::u8string name = copy.u8string();
        copies.emplace_back(name.begin(), name.end());
    }
    return copies;
}

struct FollowFigures {
    std::vector<double> readingSeconds; // processor seconds of each reading, its keys left out
    std::vector<double> readingWall;    // wall seconds from its start to its report shown
    std::vector<double> keys;           // milliseconds of each caret move, until painted
    double longestHold = 0;             // milliseconds, the most the window's thread was held
};

class FollowBench {
public:
    // Follows `logs` (open in `form`, unedited) as they grow for `seconds`; `press` moves the
    // caret a line down (or up) and paints.
    FollowBench(Form& form, std::vector<std::string> logs, double seconds,
                std::function<void(bool down)> press)
        : form_(form), logs_(std::move(logs)), seconds_(seconds), press_(std::move(press)) {
        for (const std::string& log : logs_) {
            games_.push_back(lastGameOf(log));
        }
    }
    ~FollowBench() {
        stop_ = true;
        if (writer_.joinable()) {
            writer_.join();
        }
    }
    FollowBench(const FollowBench&) = delete;
    FollowBench& operator=(const FollowBench&) = delete;

    // Call every few milliseconds on the window's thread; false once all is timed.
    bool tick() {
        using Clock = std::chrono::steady_clock;
        const Clock::time_point now = Clock::now();
        if (!writer_.joinable()) {
            writer_ = std::thread([this] { write(); });
            lastTick_ = now;
            lastKey_ = now;
        }
        figures_.longestHold =
            std::max(figures_.longestHold,
                     std::chrono::duration<double, std::milli>(now - lastTick_).count());
        const bool reads = form_.followingReads();
        if (reads && !reading_) {
            reading_ = true;
            readingStart_ = now;
            processorStart_ = processorSeconds();
            keyProcessor_ = 0;
        } else if (!reads && reading_) { // before a key moves the caret and ends the notice
            reading_ = false;
            if (form_.notice().rfind("Read again", 0) == 0) { // and not given up
                figures_.readingSeconds.push_back(processorSeconds() - processorStart_ -
                                                  keyProcessor_);
                figures_.readingWall.push_back(
                    std::chrono::duration<double>(Clock::now() - readingStart_).count());
            }
        }
        if (now - lastKey_ >= std::chrono::milliseconds(100)) {
            const double wall = seconds([&] { press_(down_); });
            figures_.keys.push_back(1000 * wall);
            down_ = !down_;
            lastKey_ = Clock::now();
            keyProcessor_ += wall; // the window's thread busy with it meanwhile
        }
        lastTick_ = Clock::now();
        // Done once the writing is over and its last games are shown.
        if (written_ && !reading_ && !reads) {
            if (quietSince_ == Clock::time_point{}) {
                quietSince_ = now;
            }
            return now - quietSince_ < std::chrono::seconds(3);
        }
        quietSince_ = {};
        return true;
    }

    const FollowFigures& figures() const noexcept { return figures_; }
    // The games written to each log so far.
    std::size_t gamesWritten() const noexcept { return gamesWritten_.load(); }

private:
    void write() {
        const auto start = std::chrono::steady_clock::now();
        for (int step = 1; !stop_; ++step) {
            const auto at = start + std::chrono::milliseconds(200 * step);
            if (at - start > std::chrono::duration<double>(seconds_)) {
                break;
            }
            std::this_thread::sleep_until(at);
            for (std::size_t log = 0; log < logs_.size(); ++log) {
                std::ofstream out(logs_[log], std::ios::binary | std::ios::app);
                out << games_[log];
            }
            ++gamesWritten_;
        }
        written_ = true;
    }

    Form& form_;
    const std::vector<std::string> logs_;
    std::vector<std::string> games_;
    const double seconds_;
    const std::function<void(bool)> press_;
    std::thread writer_;
    std::atomic<bool> stop_{false};
    std::atomic<bool> written_{false};
    std::atomic<std::size_t> gamesWritten_{0};
    FollowFigures figures_;
    std::chrono::steady_clock::time_point lastTick_;
    std::chrono::steady_clock::time_point lastKey_;
    std::chrono::steady_clock::time_point readingStart_;
    std::chrono::steady_clock::time_point quietSince_;
    double processorStart_ = 0;
    double keyProcessor_ = 0;
    bool reading_ = false;
    bool down_ = true;
};

// Times F5 `runs` times on the logs as they have grown, each followed by `paint` and then `pump`,
// and prints one line: the readings by themselves, their median and largest processor seconds and
// their median wall seconds; the caret moves, their median and largest milliseconds; the longest
// the window's thread was held up at a time, in milliseconds; the median wall and processor
// seconds of F5 and its largest processor seconds; the games written to each log; the report's
// lines at the end.
inline void printFollowing(Form& form, const FollowBench& bench, int runs,
                           const std::function<void()>& paint, const std::function<void()>& pump) {
    std::vector<double> walls;
    std::vector<double> processors;
    for (int run = 0; run < runs; ++run) {
        const double before = processorSeconds();
        walls.push_back(seconds([&] {
            form.reload();
            paint();
        }));
        processors.push_back(processorSeconds() - before);
        pump();
    }
    const FollowFigures& figures = bench.figures();
    const auto largest = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : *std::max_element(values.begin(), values.end());
    };
    const auto middle = [](const std::vector<double>& values) {
        return values.empty() ? 0.0 : median(values);
    };
    std::printf("%zu %.3f %.3f %.3f %zu %.2f %.2f %.1f %.3f %.3f %.3f %zu %ld\n",
                figures.readingSeconds.size(), middle(figures.readingSeconds),
                largest(figures.readingSeconds), middle(figures.readingWall), figures.keys.size(),
                middle(figures.keys), largest(figures.keys), figures.longestHold, median(walls),
                median(processors), largest(processors), bench.gamesWritten(),
                static_cast<long>(form.editor().LineCount() - 1));
}

} // namespace ruk::ui::bench
