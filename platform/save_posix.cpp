// POSIX: saving a report, and writing to standard output. Which way a save goes for each kind of
// target is told in file_io.h.
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/save_signals.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace ruk::platform {

namespace {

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

int syncFile(int fd) {
    while (::fsync(fd) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return 0;
}

int closeFile(int fd) {
    return ::close(fd) != 0 && errno != EINTR ? errno : 0;
}

std::string folderOf(const std::string& path) {
    return std::filesystem::path(path).parent_path().string();
}

// Syncs the folder, so that a name just made or renamed in it survives a power cut. A file
// system that cannot sync a folder has nothing to sync there: its failure is not the save's.
void syncFolder(const std::string& folder) {
    const int fd =
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        syncFile(fd);
        ::close(fd);
    }
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The descriptor that `path` names when it is an entry of this program's own descriptor folder
// (/proc/self/fd/N, /dev/fd/N, and so /dev/stdout), or -1. Opening such an entry would open
// the file anew, at its start and without its descriptor's append mode, and a pipe or a socket
// behind it gives no name to open.
int descriptorNamed(const std::string& path) {
    const std::filesystem::path p(path);
    const std::string name = p.filename().string();
    int fd = -1;
    const char* const end = name.data() + name.size();
    if (name.empty() || name.size() > 9 || std::from_chars(name.data(), end, fd).ptr != end ||
        fd < 0) {
        return -1;
    }
    const std::string folder = p.parent_path().string();
    struct stat where {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &where) != 0 || !S_ISDIR(where.st_mode)) {
        return -1;
    }
    for (const char* own : {"/proc/self/fd", "/dev/fd"}) {
        struct stat ownFolder {};
        if (::stat(own, &ownFolder) == 0 && sameFile(where, ownFolder)) {
            return fd;
        }
    }
    return -1;
}

struct Target {
    enum Kind { descriptor, other, missing, regular, folder } kind;
    std::string path; // the path with the links of its last part followed
    int fd = -1;      // for a descriptor
    struct stat status {};
};

// What `given` names once the symbolic links in its last part are followed, as far as they go.
// Throws WriteError when the links go round in a loop.
Target resolve(const std::string& given) {
    namespace fs = std::filesystem;
    std::string current = given;
    // The system's own limit on links in a row.
    for (int hops = 0; hops < 40; ++hops) {
        const int fd = descriptorNamed(current);
        if (fd >= 0) {
            return {Target::descriptor, current, fd, {}};
        }
        Target target{Target::missing, current, -1, {}};
        if (::lstat(current.c_str(), &target.status) != 0) {
            return target; // creating it gives the reason, if there is one
        }
        if (S_ISLNK(target.status.st_mode)) {
            std::error_code error;
            const fs::path link = fs::read_symlink(current, error);
            if (error) {
                return target;
            }
            current = (link.is_absolute() ? link : fs::path(current).parent_path() / link).string();
            continue;
        }
        target.kind = S_ISREG(target.status.st_mode)   ? Target::regular
                      : S_ISDIR(target.status.st_mode) ? Target::folder
                                                       : Target::other;
        return target;
    }
    throw WriteError::cannotCreate(given, describe(ELOOP));
}

void writeIntoDescriptor(int fd, const std::string& given, std::string_view bytes) {
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags < 0 || (flags & O_ACCMODE) == O_RDONLY) {
        throw WriteError::cannotCreate(given, describe(EBADF));
    }
    if (writeAll(fd, bytes) != 0) {
        throw WriteError::streamWrite(given);
    }
}

// Writes into a device, a named pipe or a terminal, as opening it for writing would do; renaming
// a new file over it would replace the node itself (as root, even /dev/null).
void writeIntoDevice(const std::string& path, const std::string& given, std::string_view bytes) {
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    int err = writeAll(fd, bytes);
    const int closed = closeFile(fd);
    if (err == 0) {
        err = closed;
    }
    if (err != 0) {
        throw WriteError::streamWrite(given);
    }
}

// The permission bits of a new file: 0666 less the umask.
mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// Copies the rest of `from` to `to` from their current positions. Returns 0 or the errno.
int copyBytes(int from, int to) {
    constexpr std::size_t chunk = 1 << 16;
    const auto buffer = std::make_unique_for_overwrite<char[]>(chunk);
    for (;;) {
        const ssize_t n = ::read(from, buffer.get(), chunk);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        if (n == 0) {
            return 0;
        }
        if (const int err =
                writeAll(to, std::string_view(buffer.get(), static_cast<std::size_t>(n)))) {
            return err;
        }
    }
}

// Writes `bytes` as the whole of the open file `fd`, from its start. Returns 0 or the errno.
int rewrite(int fd, std::string_view bytes) {
    if (::lseek(fd, 0, SEEK_SET) != 0) {
        return errno;
    }
    if (const int err = writeAll(fd, bytes)) {
        return err;
    }
    while (::ftruncate(fd, static_cast<off_t>(bytes.size())) != 0) {
        if (errno != EINTR) {
            return errno;
        }
    }
    return syncFile(fd);
}

// Puts the old bytes back from the copy. Returns 0 or the errno.
int restore(int target, int copy) {
    if (::lseek(target, 0, SEEK_SET) != 0 || ::lseek(copy, 0, SEEK_SET) != 0) {
        return errno;
    }
    if (const int err = copyBytes(copy, target)) {
        return err;
    }
    const off_t end = ::lseek(target, 0, SEEK_CUR);
    if (end < 0 || ::ftruncate(target, end) != 0) {
        return errno;
    }
    return syncFile(target);
}

// Rewrites the existing file `path` in place, with a synced copy of its old bytes beside it for
// as long as the file is not completely written. Keeps everything of the file but its bytes.
void writeInPlace(detail::SaveSignals& signals, const std::string& path, const std::string& given,
                  std::string_view bytes) {
    int target;
    do {
        target = ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOCTTY);
    } while (target < 0 && errno == EINTR);
    if (target < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    const int copy = signals.makeTemporary(folderOf(path));
    if (copy < 0) {
        const int err = errno;
        ::close(target);
        throw WriteError::cannotCreate(given, describe(err));
    }
    const std::string copyName = signals.temporaryName();
    int err = copyBytes(target, copy);
    if (err == 0) {
        err = syncFile(copy);
    }
    if (err != 0) { // the file itself is untouched
        ::unlink(copyName.c_str());
        signals.forget();
        ::close(copy);
        ::close(target);
        throw WriteError::streamWrite(given);
    }
    signals.hold();
    err = rewrite(target, bytes);
    const bool restored = err == 0 || restore(target, copy) == 0;
    if (restored) {
        ::unlink(copyName.c_str());
    }
    signals.forget();
    signals.release();
    ::close(copy);
    const int closed = closeFile(target);
    if (err == 0) {
        err = closed;
    }
    if (err != 0) {
        throw WriteError::streamWrite(given, restored ? std::string() : copyName);
    }
}

// Writes `bytes` to a new file beside `path` and renames it over `path`. `old` is the status of
// the regular file there, or null for a new name. Returns false, having changed nothing, when the
// new file cannot be given the old one's owner and group: then it must be written in place.
bool writeBesideAndRename(detail::SaveSignals& signals, const std::string& path,
                          const std::string& given, const struct stat* old,
                          std::string_view bytes) {
    const std::string folder = folderOf(path);
    const int fd = signals.makeTemporary(folder);
    if (fd < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    const std::string temp = signals.temporaryName();
    const auto discard = [&] {
        ::unlink(temp.c_str());
        signals.forget();
    };
    // The owner first: changing it clears the set-user-ID and set-group-ID bits.
    struct stat made {};
    if (old != nullptr &&
        (::fstat(fd, &made) != 0 || made.st_uid != old->st_uid || made.st_gid != old->st_gid) &&
        ::fchown(fd, old->st_uid, old->st_gid) != 0) {
        discard();
        ::close(fd);
        return false;
    }
    int err = writeAll(fd, bytes);
    if (err == 0) {
        err = syncFile(fd);
    }
    // Rather than mkstemp's private 0600: the old file's bits, or a new file's.
    if (err == 0 && ::fchmod(fd, old != nullptr ? old->st_mode & 07777 : newFileMode()) != 0) {
        err = errno;
    }
    const int closed = closeFile(fd);
    if (err == 0) {
        err = closed;
    }
    if (err != 0) {
        discard();
        throw WriteError::streamWrite(given);
    }
    if (::rename(temp.c_str(), path.c_str()) != 0) {
        err = errno;
        discard();
        throw WriteError::cannotCreate(given, describe(err));
    }
    signals.forget();
    syncFolder(folder);
    return true;
}

} // namespace

void writeFileAtomically(const std::string& given, std::string_view bytes) {
    // Messages name the file as the person gave it; the work is done on the file it stands for.
    const Target target = resolve(given);
    switch (target.kind) {
    case Target::descriptor:
        writeIntoDescriptor(target.fd, given, bytes);
        return;
    case Target::other:
        writeIntoDevice(target.path, given, bytes);
        return;
    case Target::folder:
        throw WriteError::cannotCreate(given, describe(EISDIR));
    case Target::missing: {
        detail::SaveSignals signals;
        writeBesideAndRename(signals, target.path, given, nullptr, bytes);
        return;
    }
    case Target::regular:
        break;
    }
    // A file that its owner made read-only, or that the system will not let this user write, is
    // not replaced, even where the folder would let a new file be renamed over it.
    if (::access(target.path.c_str(), W_OK) != 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    if ((target.status.st_mode & 0222) == 0) {
        throw WriteError::cannotCreate(given, describe(EACCES));
    }
    detail::SaveSignals signals;
    // Renaming would split the file from its other names, or give it to this user.
    if (target.status.st_nlink > 1 ||
        !writeBesideAndRename(signals, target.path, given, &target.status, bytes)) {
        writeInPlace(signals, target.path, given, bytes);
    }
}

void writeStandardOutput(std::string_view bytes) {
    if (writeAll(STDOUT_FILENO, bytes) != 0) {
        throw WriteError::streamWrite("standard output");
    }
}

} // namespace ruk::platform
