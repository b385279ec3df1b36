// The options that both windows take before their logs, as ruk-report takes its own: --help and
// --version print and end the program, and an unknown option ends it with the usage. No GUI
// toolkit here, so that they work with no display.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::commands {

// The text that `ruk --help` prints.
inline constexpr std::string_view windowUsage =
    "Usage: ruk [LOG...]\n"
    "Compares game logs in a window: one block per game, the deal line, then\n"
    "that game's move line from each LOG. Logs named here are opened at start,\n"
    "as File > Open opens them.\n"
    "\n"
    "  --help     show this help and exit\n"
    "  --version  show the version and exit\n"
    "  --         the names after it are logs, even when they start with -\n";

// What the program prints before it ends, with no window.
struct PrintOnly {
    std::string text;
    int status = 0;       // the program's exit status
    bool isError = false; // for standard error, not standard output
};

// An option of the window's toolkit, which the toolkit takes out of the arguments itself:
// `-name`, or `--name`, with its value after it when it takes one (or after "=").
struct ToolkitOption {
    std::string_view name;
    bool takesValue = false;
};

// What `arguments` (the program's own name first) ask for before any window is made: the text
// to print and end with (--help, --version; an unknown option: "ruk: unknown option X" and the
// usage, status 2), or nothing, when the program goes on to its window. Options end at "--";
// `toolkitOptions` are known too. `version` is the program's version. Throws std::bad_alloc only.
std::optional<PrintOnly> printOnlyRequest(const std::vector<std::string>& arguments,
                                          std::string_view version,
                                          std::span<const ToolkitOption> toolkitOptions = {});

// The logs among `arguments` (the program's own name first): every argument but a leading "--".
// Throws std::bad_alloc only.
std::vector<std::string> logArguments(const std::vector<std::string>& arguments);

} // namespace ruk::commands
