// POSIX: saving a report, and writing to standard output. Which way a save goes for each kind of
// target is told in file_io.h.
#include "platform/extended_attributes.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/save_signals.h"

#include <cerrno>
#include <charconv>
#include <fcntl.h>
#include <filesystem>
#include <memory>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <utility>
#include <vector>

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

int openRetrying(const std::string& path, int flags) {
    int fd;
    do {
        fd = ::open(path.c_str(), flags | O_CLOEXEC | O_NOCTTY);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

// Closes a descriptor when it goes, unless released.
class Descriptor {
public:
    explicit Descriptor(int fd) noexcept : fd_(fd) {}
    ~Descriptor() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    int get() const noexcept { return fd_; }
    int release() noexcept { return std::exchange(fd_, -1); }

private:
    int fd_;
};

// A folder where this user may not make files: where a replacement cannot be made, or a copy
// kept. (A full folder or disk is not one: that is the save's failure.)
bool refusesNewFiles(int err) {
    return err == EACCES || err == EPERM || err == EROFS;
}

// The user's temporary folder ($TMPDIR, else /tmp), for the copy of the old bytes of a file in
// a folder that takes no new file.
std::string temporaryFolder() {
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    return error || !folder.is_absolute() ? std::string("/tmp") : folder.string();
}

// Gives `copy` the target's owner and mode where this user can give both (root, or the user's
// own file), so that the person whose file it is can read it; otherwise, or in a folder that
// others share, it stays this user's, mode 0600: never readable by more people than the file.
void giveOwnerAndMode(int copy, const struct stat& target, bool private_) {
    struct stat made {};
    const bool owned = (::fstat(copy, &made) == 0 && made.st_uid == target.st_uid &&
                        made.st_gid == target.st_gid) ||
                       ::fchown(copy, target.st_uid, target.st_gid) == 0;
    ::fchmod(copy, owned && !private_ ? target.st_mode & 0777 : 0600);
}

// Gives the copy `temp` of the old bytes of `path` a name that a person finds beside the file:
// "PATH.ruk-old", or "PATH.ruk-old-2" and on when earlier saves that were stopped left that
// name (they are added to `earlier`). Returns the copy's name: `temp` when no such name can be
// made (a name too long, a file system without the calls).
std::string nameCopy(const std::string& temp, const std::string& path,
                     std::vector<std::string>& earlier) {
    const std::string base = path + ".ruk-old";
    for (int n = 1; n <= 100; ++n) {
        const std::string name = n == 1 ? base : base + "-" + std::to_string(n);
        // A link never replaces a name that is there: an earlier copy stays as it is.
        if (::link(temp.c_str(), name.c_str()) == 0) {
            ::unlink(temp.c_str());
            return name;
        }
        if (errno == EEXIST) {
            earlier.push_back(name);
            continue;
        }
        // No hard links here: renamed instead, while no other save of the file can come (the
        // file is locked) and the name is free.
        struct stat there {};
        if ((errno == EPERM || errno == ENOTSUP || errno == EMLINK || errno == ENOSYS) &&
            ::lstat(name.c_str(), &there) != 0 && errno == ENOENT &&
            ::rename(temp.c_str(), name.c_str()) == 0) {
            return name;
        }
        break;
    }
    return temp;
}

// Rewrites the open regular file `target` (at `path`, of status `status`) in place. Keeps
// everything of the file but its bytes. Returns the copies of old text that earlier, stopped saves
// left beside it.
std::vector<std::string> writeInPlace(detail::SaveSignals& signals, Descriptor& target,
                                      const std::string& path, const std::string& given,
                                      const struct stat& status, std::string_view bytes) {
    // The old bytes must be read for the copy.
    const int access = ::fcntl(target.get(), F_GETFL);
    if (access < 0 || (access & O_ACCMODE) != O_RDWR) {
        throw WriteError::cannotCreate(given, describe(EACCES));
    }
    // The copy: beside the file, or, in a folder where this user may make no file, in the
    // user's temporary folder, named after the file.
    const std::string folder = folderOf(path);
    bool beside = true;
    int copy = signals.makeTemporary(folder);
    if (copy < 0 && refusesNewFiles(errno)) {
        const int err = errno;
        beside = false;
        const std::string name = std::filesystem::path(path).filename().string().substr(0, 200);
        copy = signals.makeTemporary(temporaryFolder(), name + ".ruk-old-");
        if (copy < 0) {
            errno = err; // the folder's refusal is what the person can mend
        }
    }
    if (copy < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    const Descriptor copyFile(copy);
    std::string copyName = signals.temporaryName();
    int err = ::lseek(target.get(), 0, SEEK_SET) == 0 ? copyBytes(target.get(), copy) : errno;
    if (err == 0) {
        giveOwnerAndMode(copy, status, !beside);
        err = syncFile(copy);
    }
    if (err != 0) { // the file itself is untouched
        ::unlink(copyName.c_str());
        signals.forget();
        throw WriteError::streamWrite(given);
    }
    // From here until the copy is gone, a signal waits: the file must not be left half written.
    signals.hold();
    std::vector<std::string> earlier;
    if (beside) {
        copyName = nameCopy(copyName, path, earlier);
        syncFolder(folder); // the copy's name holds before the file is touched
    }
    err = rewrite(target.get(), bytes);
    const bool restored = err == 0 || restore(target.get(), copy) == 0;
    if (restored) {
        ::unlink(copyName.c_str());
    }
    signals.forget();
    signals.release();
    const int closed = closeFile(target.release());
    if (err == 0) {
        err = closed;
    }
    if (err != 0) {
        WriteError error = WriteError::streamWrite(given, restored ? std::string() : copyName);
        error.setStoppedSaveCopies(std::move(earlier));
        throw error;
    }
    return earlier;
}

// What writeBesideAndRename did.
enum class Replaced { yes, writeInPlace };

// Writes `bytes` to a new file beside `path` and renames it over `path`. `old` is the status of
// the regular file there (open as `oldFile`), or null for a new name. Returns writeInPlace, having
// changed nothing, when the new file cannot be made or be made what the old one is (its owner and
// group, its extended attributes), or cannot be renamed over it (a folder that takes no new
// file, a file mounted on its own).
Replaced writeBesideAndRename(detail::SaveSignals& signals, const std::string& path,
                              const std::string& given, const struct stat* old, int oldFile,
                              std::string_view bytes) {
    const std::string folder = folderOf(path);
    const int fd = signals.makeTemporary(folder);
    if (fd < 0) {
        if (old != nullptr && refusesNewFiles(errno)) {
            return Replaced::writeInPlace;
        }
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
        return Replaced::writeInPlace;
    }
    int err = writeAll(fd, bytes);
    if (err == 0) {
        err = syncFile(fd);
    }
    // Rather than mkstemp's private 0600: the old file's bits, or a new file's.
    if (err == 0 && ::fchmod(fd, old != nullptr ? old->st_mode & 07777 : newFileMode()) != 0) {
        err = errno;
    }
    // Its ACL and other attributes: those it cannot be given keep the old file, written in place.
    if (err == 0 && old != nullptr && detail::copyExtendedAttributes(oldFile, fd) != 0) {
        discard();
        ::close(fd);
        return Replaced::writeInPlace;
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
        if (old != nullptr && (refusesNewFiles(err) || err == EBUSY)) {
            return Replaced::writeInPlace;
        }
        throw WriteError::cannotCreate(given, describe(err));
    }
    signals.forget();
    syncFolder(folder);
    return Replaced::yes;
}

// Takes the lock that saves hold on the file they write, waiting for a save that holds it: two
// saves of one file never write it at once. A file system without locks is written without.
void lockForSave(int fd) {
    while (::flock(fd, LOCK_EX) != 0 && errno == EINTR) {
    }
}

// Opens the regular file `path` for a save and locks it: for reading and writing, or, where it
// may only be written (or only read: a program that runs), as it may be (enough to replace it).
// Throws WriteError when it cannot be.
int openLocked(const std::string& path, const std::string& given) {
    int fd = openRetrying(path, O_RDWR);
    if (fd < 0 && errno == EACCES) {
        fd = openRetrying(path, O_WRONLY);
    }
    if (fd < 0 && errno == ETXTBSY) {
        fd = openRetrying(path, O_RDONLY);
    }
    if (fd < 0) {
        throw WriteError::cannotCreate(given, describe(errno));
    }
    lockForSave(fd);
    return fd;
}

} // namespace

std::vector<std::string> writeFileAtomically(const std::string& given, std::string_view bytes) {
    // Messages name the file as the person gave it; the work is done on the file it stands for.
    // A save that waited for another may find that one replaced the file: then the file found
    // there now is saved, going round again (a bounded number of times).
    for (int round = 0;; ++round) {
        const Target target = resolve(given);
        switch (target.kind) {
        case Target::descriptor:
            writeIntoDescriptor(target.fd, given, bytes);
            return {};
        case Target::other:
            writeIntoDevice(target.path, given, bytes);
            return {};
        case Target::folder:
            throw WriteError::cannotCreate(given, describe(EISDIR));
        case Target::missing: {
            detail::SaveSignals signals;
            writeBesideAndRename(signals, target.path, given, nullptr, -1, bytes);
            return {};
        }
        case Target::regular:
            break;
        }
        // A file that its owner made read-only, or that the system will not let this user
        // write, is not replaced, even where the folder would let a new file be renamed over it.
        if (::access(target.path.c_str(), W_OK) != 0) {
            throw WriteError::cannotCreate(given, describe(errno));
        }
        if ((target.status.st_mode & 0222) == 0) {
            throw WriteError::cannotCreate(given, describe(EACCES));
        }
        detail::SaveSignals signals;
        Descriptor file(openLocked(target.path, given));
        struct stat now {};
        struct stat named {};
        if (::fstat(file.get(), &now) != 0) {
            throw WriteError::cannotCreate(given, describe(errno));
        }
        if (::lstat(target.path.c_str(), &named) != 0 || !sameFile(named, now) ||
            !S_ISREG(now.st_mode)) {
            if (round < 100) {
                continue; // replaced while this save waited
            }
            throw WriteError::cannotCreate(given, describe(EAGAIN));
        }
        // Renaming would split the file from its other names.
        if (now.st_nlink <= 1 && writeBesideAndRename(signals, target.path, given, &now, file.get(),
                                                      bytes) == Replaced::yes) {
            return {};
        }
        return writeInPlace(signals, file, target.path, given, now, bytes);
    }
}

bool namesOtherThanFile(const std::string& path) noexcept {
    // As the save sees it: /dev/stdout is a descriptor, whatever file standard output is.
    try {
        const Target::Kind kind = resolve(path).kind;
        return kind != Target::missing && kind != Target::regular;
    } catch (...) {
        return false;
    }
}

void writeStandardOutput(std::string_view bytes) {
    if (writeAll(STDOUT_FILENO, bytes) != 0) {
        throw WriteError::streamWrite("standard output");
    }
}

} // namespace ruk::platform
