// POSIX: the one read(2) call of the log reader, in a file of its own so that a test can link its
// own in its place and make reads fail in ways no real file will.
#pragma once

#include <cstddef>
#include <sys/types.h>

namespace ruk::platform::detail {

// read(2): the bytes read, 0 at the end, or -1 with errno set.
ssize_t readBytes(int fd, void* buffer, std::size_t size) noexcept;

} // namespace ruk::platform::detail
