// ruk-report: the comparison report of a set of logs, for scripts and large batches.
// Writes byte for byte what the window saves for the same logs.
#include "app/commands.h"
#include "platform/command_line.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "report/differences.h"
#include "report/report.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <new>
#include <string>
#include <vector>

#ifndef RUK_VERSION
#define RUK_VERSION "0.0.0"
#endif

namespace {

constexpr const char* usage =
    "Usage: ruk-report [--differences] [-o FILE] LOG...\n"
    "Compares game logs and prints one block per game: the deal line,\n"
    "then that game's move line from each LOG, in the order given.\n"
    "\n"
    "  --differences  instead of the report, print one line per game whose\n"
    "                 move lines disagree, in game order: the game's number,\n"
    "                 the position of the first differing move (both from 1)\n"
    "                 and each LOG's move there (\"-\" where its line has\n"
    "                 ended), separated by tabs\n"
    "  -o FILE        write to FILE (replaced only when complete) instead of\n"
    "                 standard output\n"
    "  --help         show this help and exit\n"
    "  --version      show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
    "2 on a usage error; with --differences, 3 when a game disagrees.\n";

int usageError(const char* message) {
    std::fprintf(stderr, "ruk-report: %s\n%s", message, usage);
    return 2;
}

} // namespace

// Windows' console programs also take /? for their help.
#ifdef _WIN32
constexpr bool windowsSwitches = true;
#else
constexpr bool windowsSwitches = false;
#endif

int main(int argc, char** argv) {
    const std::vector<std::string> args = ruk::platform::commandLineArguments(argc, argv);
    std::string outputPath;
    bool haveOutput = false;
    bool differences = false;
    std::vector<std::string> logs;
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

    bool disagree = false;
    try {
        const ruk::Output report = ruk::reportOf(logs);
        std::string listed;
        std::string_view output = report;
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
