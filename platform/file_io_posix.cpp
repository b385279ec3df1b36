// POSIX implementation of the file calls (Linux, macOS, the BSDs).
#include "platform/file_io.h"

#include "platform/file_error.h"
#include "platform/posix_read.h"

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

InputFile::InputFile(const std::string& path) : handle_(-1), path_(path) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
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
    knownSize_ = regular_ && st.st_size > 0 ? static_cast<std::uint64_t>(st.st_size) : 0;
}

InputFile::~InputFile() {
    if (handle_ >= 0) {
        ::close(fdOf(handle_));
    }
}

std::size_t InputFile::read(char* buffer, std::size_t size) {
    for (;;) {
        const ssize_t n = detail::readBytes(fdOf(handle_), buffer, size);
        if (n >= 0) {
            countRead(buffer, static_cast<std::size_t>(n));
            return static_cast<std::size_t>(n);
        }
        if (errno != EINTR) {
            throw fileError(errno, path_);
        }
    }
}

void InputFile::close() {
    const int fd = fdOf(handle_);
    handle_ = -1;
    if (::close(fd) != 0 && errno != EINTR) {
        throw fileError(errno, path_);
    }
}

namespace {

// Writes into an existing device or pipe (e.g. /dev/null, /dev/stdout, a named pipe).
void writeIntoDevice(const std::string& path, const std::string& given, std::string_view bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    int err = writeAll(fd, bytes);
    if (::close(fd) != 0 && err == 0 && errno != EINTR) {
        err = errno;
    }
    if (err != 0) {
        throw WriteError::streamWrite(given);
    }
}

// The file that `path` names once the symbolic links in its last part are followed, as far as
// they go: a save replaces the file that a link points to and keeps the link, as editors do, and
// a dangling link gives the path of the file to create. Links in the folders on the way are
// followed by the system itself. Throws WriteError when the links go round in a loop.
std::string followLinks(const std::string& path) {
    namespace fs = std::filesystem;
    fs::path current = path;
    // The system's own limit on links in a row.
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code error;
        if (!fs::is_symlink(fs::symlink_status(current, error)) || error) {
            return current.string();
        }
        const fs::path target = fs::read_symlink(current, error);
        if (error) {
            return current.string();
        }
        current = target.is_absolute() ? target : current.parent_path() / target;
    }
    throw WriteError::cannotCreate(path, describe(ELOOP));
}

} // namespace

void writeFileAtomically(const std::string& given, std::string_view bytes) {
    // Messages name the file as the person gave it; the work is done on the file it stands for.
    const std::string path = followLinks(given);
    // A device or a pipe is written into, as opening it for writing would do; renaming a new
    // file over it would replace the device itself (as root, even /dev/null).
    struct stat target {};
    if (::stat(path.c_str(), &target) == 0 && !S_ISREG(target.st_mode) &&
        !S_ISDIR(target.st_mode)) {
        writeIntoDevice(path, given, bytes);
        return;
    }
    std::filesystem::path folder = std::filesystem::path(path).parent_path();
    if (folder.empty()) {
        folder = ".";
    }
    std::string temp = (folder / ".ruk-save-XXXXXX").string();
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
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
        throw WriteError::streamWrite(given);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        ::unlink(temp.c_str());
        throw WriteError::cannotCreate(given, describe(err));
    }
}

void writeStandardOutput(std::string_view bytes) {
    if (writeAll(STDOUT_FILENO, bytes) != 0) {
        throw WriteError::streamWrite("standard output");
    }
}

} // namespace ruk::platform
