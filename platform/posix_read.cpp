/*
 * Makes a single unretried system read, so short counts and EINTR reach the caller.
 */
#include "platform/posix_read.h"

#include <unistd.h>

namespace ruk::platform::detail {

ssize_t readBytes(int fd, void* buffer, std::size_t size) noexcept {
    return ::read(fd, buffer, size);
}

} // namespace ruk::platform::detail
