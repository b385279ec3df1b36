// Windows: the arguments from the UTF-16 command line, converted to UTF-8.
#include "platform/command_line.h"

#include "platform/wide_text.h"

#include <windows.h>

#include <shellapi.h>

#include <memory>

namespace ruk::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    int count = 0;
    // Splits the whole UTF-16 command line again; argv serves only as the fallback when that
    // fails.
    wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
    if (wide == nullptr) {
        return std::vector<std::string>(argv, argv + argc);
    }
    // The pointer array and its strings are one allocation, so a single LocalFree releases
    // everything, even if a conversion below throws.
    const std::unique_ptr<wchar_t*, decltype(&LocalFree)> owner(wide, &LocalFree);
    std::vector<std::string> args;
    args.reserve(static_cast<std::size_t>(count));
    for (int i = 0; i < count; ++i) {
        args.push_back(toUtf8(wide[i]));
    }
    return args;
}

std::vector<std::string> filesNamedBy(const std::string& argument) {
    // With no separator, npos + 1 wraps to 0 and the whole argument is the name; for `logs\*.txt`
    // the name starts at 5. A wildcard before that point doesn't count.
    const std::size_t nameStart = argument.find_last_of("\\/:") + 1; // 0 when there is none
    if (argument.find_first_of("*?", nameStart) == std::string::npos) {
        return {argument};
    }
    std::wstring pattern;
    if (!toWide(argument, pattern)) {
        return {argument};
    }
    WIN32_FIND_DATAW found{};
    const HANDLE search = FindFirstFileExW(pattern.c_str(), FindExInfoBasic, &found,
                                           FindExSearchNameMatch, nullptr, 0);
    if (search == INVALID_HANDLE_VALUE) {
        return {argument};
    }
    // The search reports bare names, so the folder, separator included, must go before each:
    // `logs\` + `a.txt`.
    const std::string folder = argument.substr(0, nameStart);
    std::vector<std::string> files;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0) {
            files.push_back(folder + toUtf8(found.cFileName));
        }
    } while (FindNextFileW(search, &found));
    FindClose(search);
    // Reached when the pattern matched folders only.
    if (files.empty()) {
        return {argument};
    }
    return files;
}

} // namespace ruk::platform
