// POSIX: the arguments already are the bytes the caller passed.
#include "platform/command_line.h"

namespace ruk::platform {

std::vector<std::string> commandLineArguments(int argc, char** argv) {
    return std::vector<std::string>(argv, argv + argc);
}

} // namespace ruk::platform
