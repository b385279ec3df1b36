/*
 * Scans the argument list for a request that text alone answers and, separately, for the logs to
 * open; both scans skip the program's name at index 0 and let the first "--" end the options.
 */
#include "app/program_options.h"

namespace ruk::commands {

std::optional<std::string> printOnlyRequest(const std::vector<std::string>& arguments,
                                            std::string_view version) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return std::string(windowUsage);
        }
        if (argument == "--version") {
            return "ruk " + std::string(version) + "\n";
        }
    }
    return std::nullopt;
}

std::vector<std::string> logArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> logs;
    bool optionsDone = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Only the first "--" is dropped: `ruk a -- --` gives the logs "a" and "--".
        if (!optionsDone && arguments[i] == "--") {
            optionsDone = true;
            continue;
        }
        logs.push_back(arguments[i]);
    }
    return logs;
}

} // namespace ruk::commands
