// ruk-report: the comparison report of a set of logs, for scripts and large batches.
// Writes byte for byte what the window saves for the same logs.
#include "analysis/run.h"
#include "app/commands.h"
#include "platform/command_line.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "report/differences.h"
#include "report/report.h"
#include "report/sources.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <optional>
#include <string>
#include <vector>

#ifndef RUK_VERSION
// Used by --version when the build defines no RUK_VERSION of its own.
#define RUK_VERSION "0.0.0"
#endif

namespace {

constexpr const char* usage =
    "Usage: ruk-report [--differences | --records N] [-o FILE] LOG...\n"
    "Compares game logs and prints one block per game: the deal line,\n"
    "then that game's move line from each LOG, in the order given.\n"
    "\n"
    "  --differences  instead of the report, print one line per game whose\n"
    "                 move lines disagree, in game order: the game's number,\n"
    "                 the position of the first differing move (both from 1)\n"
    "                 and each LOG's move there (\"-\" where its line has\n"
    "                 ended), separated by tabs\n"
    "  --records N    instead of the report, print the lines of game N (from 1)\n"
    "                 of each LOG in the order given, from the line after the\n"
    "                 end record of the game before through the game's own, as\n"
    "                 LOG:LINE:TEXT (LINE from 1); a LOG that closed fewer\n"
    "                 games prints none\n"
    "  -o FILE        write to FILE (replaced only when complete) instead of\n"
    "                 standard output\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
    "2 on a usage error or, with --records, a game the report does not have;\n"
    "with --differences, 3 when a game disagrees.\n";

// Returns 2 so that main can report the mistake and leave in one return statement. Both texts go
// to standard error, so a redirected report never receives them.
int usageError(const char* message) {
    std::fprintf(stderr, "ruk-report: %s\n%s", message, usage);
    return 2;
}

// The game number of --records: digits only; a number too large for a count is past every
// report's games, as it stands. Empty when `text` is no number.
std::optional<std::size_t> gameNumber(const std::string& text) {
    if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
        return std::nullopt;
    }
    std::size_t n = 0;
    for (const char c : text) {
        const auto digit = static_cast<std::size_t>(c - '0');
        n = n > (SIZE_MAX - digit) / 10 ? SIZE_MAX : n * 10 + digit;
    }
    return n;
}

// A log's part of a game that --records cannot show: its message, or empty.
std::string unreadPart(const ruk::LogGame& part) {
    if (!part.error.empty()) {
        return part.error;
    }
    switch (part.records.state) {
    case ruk::GameRecords::State::read:
        return {};
    case ruk::GameRecords::State::changed:
        return "changed on disk while it was read";
    case ruk::GameRecords::State::notAFile:
        return "not a file: --records reads each log twice";
    }
    return {};
}

// A game that the report does not have, for --records: the message, which names the range.
struct RangeError {
    std::string text;
};

// The lines of game `game` (`asGiven` on the command line) of each of `logs` (full paths; `names`,
// as given), as --records prints them. Throws what the run throws; FileError naming a log whose
// lines cannot be read again; RangeError when the report has no game `game`.
std::string recordLines(const std::vector<std::string>& logs, const std::vector<std::string>& names,
                        std::size_t game, const std::string& asGiven) {
    ruk::RunStarts starts;
    // Only where game `game` begins and ends: the reading then costs no more than the report's.
    starts.keepOnly(game > 0 ? game - 1 : 0, game > 0 ? 2 : 0);
    {
        ruk::Store store; // only the games' counts and starts are wanted: freed at once
        ruk::ReadControl control;
        control.starts = &starts;
        ruk::readLogs(store, logs, &control);
    }
    const ruk::ReportSources sources(std::move(starts));
    const std::size_t games = sources.games();
    if (game < 1 || game > games) {
        throw RangeError{"no game " + asGiven + ": the report has " +
                         (games == 0   ? std::string("no games")
                          : games == 1 ? std::string("game 1 only")
                                       : "games 1 to " + std::to_string(games))};
    }
    std::string out;
    for (std::size_t log = 0; log < sources.logs(); ++log) {
        const ruk::LogGame part = sources.logGame(game, log);
        if (part.part != ruk::LogGame::Part::closed) {
            continue;
        }
        if (const std::string unread = unreadPart(part); !unread.empty()) {
            throw ruk::FileError::described(unread, logs[log]);
        }
        for (const ruk::RecordLine& line : part.records.lines) {
            out += names[log];
            out += ':';
            out += std::to_string(line.number);
            out += ':';
            out += line.text;
            out += '\n';
        }
    }
    return out;
}

} // namespace

// Windows' console programs also take /? for their help.
#ifdef _WIN32
constexpr bool windowsSwitches = true;
#else
// A constant instead of an #ifdef inside the argument loop. Here "/?" stays an ordinary log name.
constexpr bool windowsSwitches = false;
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args = ruk::platform::commandLineArguments(argc, argv);
    std::string outputPath;
    bool haveOutput = false;
    bool differences = false;
    std::optional<std::size_t> recordsOf; // --records N
    std::string recordsArgument;
    std::vector<std::string> logs;
    std::vector<std::string> names; // as given (on Windows, as a wildcard expanded to)
    // The full paths of wildcard patterns that named no file: reading them fails, with no better
    // reason from the system than an invalid name.
    std::vector<std::string> unmatched;
    bool optionsDone = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && (arg == "--help" || (windowsSwitches && arg == "/?"))) {
            std::fputs(usage, stdout);
            return 0;
        } else if (!optionsDone && arg == "--differences") {
            differences = true;
        } else if (!optionsDone && (arg == "--records" || arg.rfind("--records=", 0) == 0)) {
            if (recordsOf) {
                return usageError("--records given twice");
            }
            if (arg == "--records") {
                if (i + 1 >= args.size()) {
                    return usageError("--records needs a game number");
                }
                recordsArgument = args[++i];
            } else {
                recordsArgument = arg.substr(std::strlen("--records="));
            }
            recordsOf = gameNumber(recordsArgument);
            if (!recordsOf) {
                return usageError(
                    ("--records needs a game number, not " + recordsArgument).c_str());
            }
        } else if (!optionsDone && arg == "--version") {
            std::printf("ruk-report %s\n", RUK_VERSION);
            return 0;
        } else if (!optionsDone && (arg == "-o" || arg.rfind("--output=", 0) == 0)) {
            if (haveOutput) {
                return usageError("-o given twice");
            }
            if (arg == "-o") {
                if (i + 1 >= args.size()) {
                    return usageError("-o needs a file name");
                }
                outputPath = args[++i];
            } else {
                outputPath = arg.substr(std::strlen("--output="));
            }
            if (outputPath.empty()) {
                return usageError("-o needs a file name");
            }
            haveOutput = true;
        } else if (!optionsDone && arg.size() > 1 && arg[0] == '-') {
            return usageError(("unknown option " + arg).c_str());
        } else {
            // The role of a log is read from its path: the same full path as the window's.
            const std::vector<std::string> files = ruk::platform::filesNamedBy(arg);
            for (const std::string& file : files) {
                logs.push_back(ruk::commands::fullPath(file));
                names.push_back(file);
            }
            const std::size_t nameStart = arg.find_last_of("\\/:") + 1;
            if (windowsSwitches && files.size() == 1 && files.front() == arg &&
                arg.find_first_of("*?", nameStart) != std::string::npos) {
                unmatched.push_back(logs.back());
            }
        }
    }
    if (logs.empty()) {
        return usageError("no log given");
    }
    if (differences && recordsOf) {
        return usageError("--differences and --records cannot be given together");
    }

    bool disagree = false;
    try {
        ruk::Output report;
        std::string listed;
        if (recordsOf) {
            listed = recordLines(logs, names, *recordsOf, recordsArgument);
        } else {
            report = ruk::reportOf(logs);
        }
        std::string_view output = recordsOf ? std::string_view(listed) : report.view();
        if (differences) {
            listed = ruk::differences(report, logs.size());
            output = listed;
            disagree = !output.empty();
        }
        if (haveOutput) {
            for (const std::string& copy : ruk::platform::writeFileAtomically(outputPath, output)) {
                std::fprintf(stderr, "ruk-report: %s: %s\n", outputPath.c_str(),
                             ruk::commands::stoppedSavesText({copy}).c_str());
            }
        } else {
            ruk::platform::writeStandardOutput(output);
        }
    } catch (const RangeError& e) {
        std::fprintf(stderr, "ruk-report: %s\n", e.text.c_str());
        return 2;
    } catch (const ruk::FileError& e) {
        const bool noMatch =
            std::find(unmatched.begin(), unmatched.end(), e.path()) != unmatched.end();
        std::fprintf(stderr, "ruk-report: %s: %s\n", e.path().c_str(),
                     noMatch ? "File not found" : e.what());
        return 1;
    } catch (const ruk::WriteError& e) {
        if (e.kind() == ruk::WriteError::Kind::cannotCreate) { // the text names the file
            std::fprintf(stderr, "ruk-report: %s\n", e.what());
        } else {
            std::fprintf(stderr, "ruk-report: %s: %s\n", e.path().c_str(), e.what());
        }
        if (!e.keptCopy().empty()) {
            std::fprintf(stderr, "ruk-report: the old text of %s is kept in %s\n", e.path().c_str(),
                         e.keptCopy().c_str());
        }
        if (!e.stoppedSaveCopies().empty()) {
            std::fprintf(stderr, "ruk-report: %s: %s\n", e.path().c_str(),
                         ruk::commands::stoppedSavesText(e.stoppedSaveCopies()).c_str());
        }
        return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("ruk-report: Out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruk-report: %s\n", e.what());
        return 1;
    }
    return disagree ? 3 : 0;
}
