// POSIX: the arguments already are the bytes the caller passed.
#include "platform/command_line.h"

namespace ruk::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

std::vector<std::string> filesNamedBy(const std::string& argument) {
    return {argument};
}

} // namespace ruk::platform
