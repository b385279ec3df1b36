// ruk-report: the comparison report of a set of logs, for scripts and large batches.
// Writes byte for byte what the window saves for the same logs.
#include "platform/command_line.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "ui/commands.h"

#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

#ifndef RUK_VERSION
#define RUK_VERSION "0.0.0"
#endif

namespace {

constexpr const char* usage =
    "Usage: ruk-report [-o FILE] LOG...\n"
    "Compares game logs and prints one block per game: the deal line,\n"
    "then that game's move line from each LOG, in the order given.\n"
    "\n"
    "  -o FILE     write the report to FILE (replaced only when complete)\n"
    "              instead of standard output\n"
    "  --help      show this help and exit\n"
    "  --version   show the version and exit\n"
    "\n"
    "Exit status: 0 on success, 1 when a file cannot be read or written,\n"
    "2 on a usage error.\n";

int usageError(const char* message) {
    std::fprintf(stderr, "ruk-report: %s\n%s", message, usage);
    return 2;
}

// The role of a log is read from its path, and the window hands the run full paths; so does
// this, making both see the same text. The text goes through char8_t: read as UTF-8 on Windows
// (a plain string would be read in the ANSI code page there), byte for byte elsewhere.
std::string fullPath(const std::string& given) {
    try {
        const std::filesystem::path full =
            std::filesystem::absolute(std::u8string(given.begin(), given.end()));
        const std::u8string text = full.lexically_normal().u8string();
        return std::string(text.begin(), text.end());
    } catch (const std::exception&) {
        return given;
    }
}

} // namespace

int main(int argc, char** argv) {
    const std::vector<std::string> args = ruk::platform::commandLineArguments(argc, argv);
    std::string outputPath;
    bool haveOutput = false;
    std::vector<std::string> logs;
    bool optionsDone = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        if (!optionsDone && arg == "--") {
            optionsDone = true;
        } else if (!optionsDone && arg == "--help") {
            std::fputs(usage, stdout);
            return 0;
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
            logs.push_back(fullPath(arg));
        }
    }
    if (logs.empty()) {
        return usageError("no log given");
    }

    try {
        const ruk::Output report = ruk::commands::reportOf(logs);
        if (haveOutput) {
            ruk::platform::writeFileAtomically(outputPath, report);
        } else {
            ruk::platform::writeStandardOutput(report);
        }
    } catch (const ruk::FileError& e) {
        std::fprintf(stderr, "ruk-report: %s: %s\n", e.path().c_str(), e.what());
        return 1;
    } catch (const ruk::WriteError& e) {
        if (e.kind() == ruk::WriteError::Kind::cannotCreate) { // the text names the file
            std::fprintf(stderr, "ruk-report: %s\n", e.what());
        } else {
            std::fprintf(stderr, "ruk-report: %s: %s\n", e.path().c_str(), e.what());
        }
        return 1;
    } catch (const std::bad_alloc&) {
        std::fputs("ruk-report: Out of memory\n", stderr);
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "ruk-report: %s\n", e.what());
        return 1;
    }
    return 0;
}
