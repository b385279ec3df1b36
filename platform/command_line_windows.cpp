// Windows: the arguments from the UTF-16 command line, converted to UTF-8.
#include "platform/command_line.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace ruk::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> owner(wide, &LocalFree);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        args.push_back(toUtf8(wide[i]));
    }
    return args;
}

} // namespace ruk::platform
