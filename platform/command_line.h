// The program's command-line arguments as UTF-8 text.
#pragma once

#include <string>
#include <vector>

namespace ruk::platform {

// The arguments of main, program name first. On POSIX these are argv's bytes unchanged; on
// Windows they are read again from the system's UTF-16 command line, so that names in any
// script reach the program intact rather than through the ANSI code page. Throws std::bad_alloc.
std::vector<std::string> commandLineArguments(int argc, char** argv);

// The files that a log argument names. On Windows, whose shells leave wildcards to the program,
// a name with `*` or `?` in its last part names the files of its folder that match, in the
// folder's order, with the folder as written before each; a pattern that matches no file is
// kept as it is, so that reading it fails naming it. On POSIX the shell has expanded them:
// `argument` alone. Throws std::bad_alloc.
std::vector<std::string> filesNamedBy(const std::string& argument);

} // namespace ruk::platform
