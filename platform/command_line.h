// The program's command-line arguments as UTF-8 text.
#pragma once

#include <string>
#include <vector>

namespace ruk::platform {

// The arguments of main, program name first. On POSIX these are argv's bytes unchanged; on
// Windows they are read again from the system's UTF-16 command line, so that names in any
// script reach the program intact rather than through the ANSI code page. Throws std::bad_alloc.
std::vector<std::string> commandLineArguments(int argc, char** argv);

} // namespace ruk::platform
