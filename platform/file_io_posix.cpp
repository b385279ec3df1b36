// POSIX implementation of the file calls (Linux, macOS, the BSDs).
#include "platform/file_io.h"

#include "platform/file_error.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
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

// Writes all of `bytes`, retrying on interruption and short writes. Returns 0 or the errno.
int writeAll(int fd, std::string_view bytes) {
    const char* p = bytes.data();
    std::size_t left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    return 0;
}

} // namespace

int ioErrorCode(int err) noexcept {
    // The same numbers Windows gives for the same failures, so both systems say the same.
    switch (err) {
    case ENOENT:
        return 2;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
        return 3;
    case EMFILE:
    case ENFILE:
        return 4;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
        return 5;
    case ETXTBSY:
    case EBUSY:
        return 32; // sharing violation
    case ENOSPC:
        return 101;
    case EIO:
        return 1117; // device I/O error
    default:
        return err;
    }
}

InputFile::InputFile(const std::string& path) : handle_(-1), path_(path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw FileError(ioErrorCode(errno), path);
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        const int err = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        throw FileError(ioErrorCode(err), path);
    }
    handle_ = fd;
    regular_ = S_ISREG(st.st_mode);
}

InputFile::~InputFile() {
    if (handle_ >= 0) {
        ::close(fdOf(handle_));
    }
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = ::read(fdOf(handle_), buffer, size);
        if (n >= 0) {
            if (!regular_) {
                watchLineLength(buffer, static_cast<std::size_t>(n));
            }
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw FileError(ioErrorCode(errno), path_);
        }
    }
}

void InputFile::close() {
    const int fd = fdOf(handle_);
    handle_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw FileError(ioErrorCode(errno), path_);
    }
}

namespace {

// Writes into an existing device or pipe (e.g. /dev/null, /dev/stdout, a named pipe).
void writeIntoDevice(const std::string& path, std::string_view bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw WriteError::cannotCreate(path, describe(errno));
    }
    int err = writeAll(fd, bytes);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) {
        err = errno;
    }
    if (err != 0) {
        throw WriteError::streamWrite(path);
    }
}

} // namespace

void writeFileAtomically(const std::string& path, std::string_view bytes) {
    // A device or a pipe is written into, as opening it for writing would do; renaming a new
    // file over it would replace the device itself (as root, even /dev/null).
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
        !S_ISDIR(target.st_mode)) {
        writeIntoDevice(path, bytes);
        return;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string temp = (folder / ".ruk-save-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw WriteError::cannotCreate(path, describe(errno));
    }
    // Give the new file the permissions an ordinary new file gets, or those of the file it
    // replaces, rather than mkstemp's private 0600.
    mode_t mode = 0;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int err = writeAll(fd, bytes);
    if (err == 0 && ::fsync(fd) != 0) {
        err = errno;
    }
    if (::fchmod(fd, mode) != 0 && err == 0) {
        err = errno;
    }
    if (::close(fd) != 0 && err == 0 && errno != EINTR) {
        err = errno;
    }
    if (err != 0) {
        ::unlink(temp.c_str());
        throw WriteError::streamWrite(path);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        throw WriteError::cannotCreate(path, describe(err));
    }
}

void writeStandardOutput(std::string_view bytes) {
    if (writeAll(STDOUT_FILENO, bytes) != 0) {
        throw WriteError::streamWrite("standard output");
    }
}

} // namespace ruk::platform
