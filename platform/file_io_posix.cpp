// POSIX implementation of reading a log (Linux, macOS, the BSDs); saving is in save_posix.cpp.
#include "platform/file_io.h"

#include "platform/file_error.h"
#include "platform/posix_read.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ruk::platform {

namespace {

int fdOf(std::intptr_t handle) {
    return static_cast<int>(handle);
}

std::string describe(int err) {
    return std::generic_category().message(err);
}

} // namespace

FileError fileError(int err, const std::string& path) {
    // The failures that the input/output codes name, as Windows gives them for the same failure,
    // so that both systems say the same. Any other error is told in the system's own words: a
    // code that means something else on Windows (ENETUNREACH is 101, "Disk full" there) would
    // send the person the wrong way.
    switch (err) {
    case ENOENT:
        return FileError(2, path); // File not found
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return FileError(3, path); // Invalid filename
    case EMFILE:
    case ENFILE:
        return FileError(4, path); // Too many open files
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return FileError(5, path); // File access denied
    case ETXTBSY:
    case EBUSY:
        return FileError(32, path); // in use elsewhere: Windows' sharing violation
    case ENOSPC:
    case EDQUOT:
        return FileError(101, path); // Disk full
    default:
        return FileError::described(describe(err), path);
    }
}

InputFile::InputFile(const std::string& path, const ReadStop* stop)
    : handle_(-1), path_(path), stop_(stop) {
    // With a stop, a named pipe is opened without waiting for its writer; its reads wait in
    // poll(), where the stop reaches them.
    const int flags = O_RDONLY | O_CLOEXEC | (stop != nullptr ? O_NONBLOCK : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw fileError(errno, path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw fileError(err, path);
    }
    handle_ = fd;
    regular_ = S_ISREG(st.st_mode);
    if (stop != nullptr && regular_) {
        // Read as without a stop (O_NONBLOCK can mean "do not wait for a lease" on a file).
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    knownSize_ = regular_ && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
    if (regular_) {
#if defined(__APPLE__)
        const timespec& written = st.st_mtimespec;
#else
        const timespec& written = st.st_mtim;
#endif
        modified_ = static_cast<std::int64_t>(written.tv_sec) * 1000000000 + written.tv_nsec;
    }
}

InputFile::~InputFile() {
    if (handle_ >= 0) {
        ::close(fdOf(handle_));
    }
}

void InputFile::waitForInput() {
    pollfd waits[2] = {{fdOf(handle_), POLLIN, 0},
                       {static_cast<int>(stop_->wakeHandle()), POLLIN, 0}};
    for (;;) {
        if (::poll(waits, 2, -1) < 0) {
            if (errno == EINTR) {
                continue;
            }
            throw fileError(errno, path_);
        }
        if (waits[1].revents != 0 || stop_->stopped()) {
            throw ReadStopped{};
        }
        if (waits[0].revents != 0) { // input, its end (POLLHUP) or an error, which read() tells
            return;
        }
    }
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    if (stop_ != nullptr) {
        if (stop_->stopped()) {
            throw ReadStopped{};
        }
        if (!regular_) {
            waitForInput();
        }
    }
    for (;;) {
        const ssize_t n = detail::readBytes(fdOf(handle_), buffer, size);
        if (n >= 0) {
            countRead(buffer, static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (stop_ != nullptr && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            waitForInput();
        } else if (errno != EINTR) {
            throw fileError(errno, path_);
        }
    }
}

void InputFile::seek(std::uint64_t offset) {
    if (::lseek(fdOf(handle_), static_cast<off_t>(offset), SEEK_SET) < 0) {
        throw fileError(errno, path_);
    }
    bytesRead_ = offset;
    unendedLine_ = 0;
}

void InputFile::close() {
    const int fd = fdOf(handle_);
    handle_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw fileError(errno, path_);
    }
}

} // namespace ruk::platform
