# Cross-compiles for 64-bit Windows with the mingw-w64 GCC of a Debian or Ubuntu host.
# The "-posix" compilers are used for their complete C++ thread support; everything, the C++
# runtime and winpthreads included, is linked statically, so the programs need no DLLs beside them.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(RUK_MINGW_PREFIX x86_64-w64-mingw32)
find_program(CMAKE_C_COMPILER NAMES ${RUK_MINGW_PREFIX}-gcc-posix ${RUK_MINGW_PREFIX}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${RUK_MINGW_PREFIX}-g++-posix ${RUK_MINGW_PREFIX}-g++ REQUIRED)
find_program(CMAKE_RC_COMPILER NAMES ${RUK_MINGW_PREFIX}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${RUK_MINGW_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")

