/*
 * Goes over the command line twice: one pass looks for a reason to print and end, the other
 * collects the log names. The second knows no option but "--", so it relies on the first having
 * returned nothing and on the toolkit having taken its own options out. Both start at index 1, so
 * an empty list is harmless.
 */
#include "app/program_options.h"

#include <algorithm>

namespace ruk::commands {

namespace {

// The toolkit's option that `argument` is ("-style", "--style", "-style=Fusion"), or nullptr.
const ToolkitOption* toolkitOption(std::string_view argument,
                                   std::span<const ToolkitOption> options, bool& valueGiven) {
    // Needs a leading "-": "--style=Fusion" becomes "style=Fusion", then "style" once cut at "=".
    std::string_view name = argument.substr(argument.rfind("--", 0) == 0 ? 2 : 1);
    const std::size_t equals = name.find('=');
    valueGiven = equals != std::string_view::npos;
    name = name.substr(0, equals);
    const auto found = std::find_if(options.begin(), options.end(),
                                    [name](const ToolkitOption& o) { return o.name == name; });
    return found == options.end() ? nullptr : &*found;
}

} // namespace

std::optional<PrintOnly> printOnlyRequest(const std::vector<std::string>& arguments,
                                          std::string_view version,
                                          std::span<const ToolkitOption> toolkitOptions) {
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--") {
            break;
        }
        if (argument == "--help") {
            return PrintOnly{std::string(windowUsage)};
        }
        if (argument == "--version") {
            return PrintOnly{"ruk " + std::string(version) + "\n"};
        }
        // An empty argument passes as a log too; beyond here a dash and another character are
        // certain.
        if (argument.size() < 2 || argument[0] != '-') {
            continue; // a log ("-" alone is a name too)
        }
        bool valueGiven = false;
        if (const ToolkitOption* option = toolkitOption(argument, toolkitOptions, valueGiven)) {
            if (option->takesValue && !valueGiven) {
                // Steps over the value, so in "-style --help" the second word is not taken as a
                // request. If the option comes last, the loop simply ends.
                ++i;
            }
            continue;
        }
        return PrintOnly{"ruk: unknown option " + argument + "\n" + std::string(windowUsage), 2,
                         true};
    }
    return std::nullopt;
}

std::vector<std::string> logArguments(const std::vector<std::string>& arguments) {
    std::vector<std::string> logs;
    bool optionsDone = false;
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        // Only the first "--" is dropped: "-- a --" gives "a" and "--".
        if (!optionsDone && arguments[i] == "--") {
            optionsDone = true;
            continue;
        }
        logs.push_back(arguments[i]);
    }
    return logs;
}

} // namespace ruk::commands
