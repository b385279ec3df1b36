/*
 * Wakes a waiting read through a pipe whose two ends stay open as long as the object lives.
 */
#include "platform/read_stop.h"

#include <cerrno>
#include <fcntl.h>
#include <system_error>
#include <unistd.h>

namespace ruk::platform {

ReadStop::ReadStop() {
    // A pipe: stop() writes a byte into it, and poll() on its read end wakes.
    int ends[2];
    if (::pipe(ends) != 0) {
        throw std::system_error(errno, std::generic_category(),
                                "Cannot make a way to stop reading");
    }
    // Close-on-exec keeps both ends out of programs this process executes.
    for (const int fd : ends) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    wake_ = ends[0];
    signal_ = ends[1];
}

ReadStop::~ReadStop() {
    ::close(static_cast<int>(wake_));
    ::close(static_cast<int>(signal_));
}

void ReadStop::stop() noexcept {
    // The flag is set before the byte is written, so a woken reader finds stopped() true; the
    // exchange lets only the first call write.
    if (!stopped_.exchange(true, std::memory_order_acq_rel)) {
        const char byte = 1;
        [[maybe_unused]] const ssize_t n = ::write(static_cast<int>(signal_), &byte, 1);
    }
}

} // namespace ruk::platform
