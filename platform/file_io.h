// The operating system's file calls, behind one small interface. This folder is the only code
// that calls the system directly; everything else is portable C++.
//
// Paths are byte strings: on POSIX passed through unchanged, on Windows read as UTF-8.
#pragma once

#include "platform/file_error.h"
#include "platform/read_stop.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::platform {

// A log opened for reading only (on Windows also shared for reading only, so that a file that
// another program holds open for writing is refused). Reads raw bytes, no text conversion.
class InputFile {
public:
    // Throws FileError with the system's error mapped to its code; a directory gives code 5.
    // With `stop`, every read can be stopped from another thread (see read()), and opening
    // never waits for a named pipe's writer (reading waits instead); `stop` must outlive this.
    explicit InputFile(const std::string& path, const ReadStop* stop = nullptr);
    ~InputFile(); // closes if still open; errors are ignored here, use close() to see them
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    // Reads up to `size` bytes; returns 0 only at the end of the file. Throws FileError.
    // Input whose end cannot be known in advance may never end, and an endless line would be held
    // in memory whole: from input that is not a regular file (a pipe, a terminal, a device such as
    // /dev/zero), and from a regular file once it gives more bytes than the size the system gave
    // for it (files of /proc and /sys, which say 0 or 4096; a log that grows while it is read),
    // more than maxUnendedLine bytes in a row without a LF fail with FileError code 8. Bytes
    // within a regular file's known size are read as they are, whatever the length of their lines.
    // With a stop that was stopped, throws ReadStopped; a read that waits for input (a pipe, a
    // terminal, a device) then gives up at once. A read of a regular file is not cut short (it
    // ends by itself; the next one throws), and one that the system itself holds up (a slow
    // network share) ends only when the system lets it.
    std::size_t read(char* buffer, std::size_t size);
    // Throws FileError.
    void close();
    // Reads on from byte `offset` of a regular file (bytesRead() then counts from there).
    // Throws FileError.
    void seek(std::uint64_t offset);

    // Whether the file is a regular file (on Windows: a disk file), as opposed to a pipe, a
    // terminal or a device, whose bytes are gone once read.
    bool regular() const noexcept { return regular_; }
    // The bytes read so far, and the size the system gave for a regular file (0 when it gave
    // none, as for a pipe).
    std::uint64_t bytesRead() const noexcept { return bytesRead_; }
    std::uint64_t knownSize() const noexcept { return knownSize_; }
    // When a regular file was last written, as the system gave it on opening (nanoseconds on
    // POSIX, 100-nanosecond ticks on Windows, from the system's epoch; 0 when it gave none): with
    // knownSize(), what tells that a log changed since an earlier reading.
    std::int64_t modified() const noexcept { return modified_; }

    static constexpr std::uint64_t maxUnendedLine = 256u << 20;
    static constexpr int lineTooLongCode = 8;

private:
    // Counts `size` bytes just read, and the bytes since the last LF where lines are watched;
    // throws past the limit.
    void countRead(const char* bytes, std::size_t size);

#ifndef _WIN32
    // With a stop: waits until the file has input or the stop wakes it (then throws
    // ReadStopped).
    void waitForInput();
#endif

    std::intptr_t handle_;
    std::string path_;
    const ReadStop* stop_ = nullptr;
    std::intptr_t readEvent_ = 0; // Windows, read overlapped (with a stop): the event of each read
    bool regular_ = true;
    std::uint64_t knownSize_ = 0; // the size the system gave for a regular file
    std::int64_t modified_ = 0;
    std::uint64_t bytesRead_ = 0;
    std::uint64_t unendedLine_ = 0;
};

// The error of a log that failed with the system error number `systemError` (errno on POSIX,
// GetLastError() on Windows): the input/output code that stands for the same failure (see
// file_error.h) where there is one, otherwise the system's own description of the error.
// Throws std::bad_alloc only.
FileError fileError(int systemError, const std::string& path);

// Saves `bytes` as the file `path`, keeping what the target is. Which way depends on what `path`
// names once the symbolic links in its last part are followed (a link stays a link; a dangling
// link makes its file); links in the folders on the way are left to the system:
//
//   - an open descriptor of this program (/dev/stdout, /dev/fd/N, /proc/self/fd/N): written into
//     through that descriptor as it is, at its own position and appending where it appends, so a
//     file that standard output appends to keeps its bytes; a pipe or a socket gets the bytes;
//   - anything else that is not a regular file or a folder (a named pipe, a terminal, a device
//     such as /dev/null or /dev/full): opened for writing and written into, never replaced;
//   - a missing name: the bytes go to a new file in the same folder (".ruk-save-XXXXXX"), which
//     is renamed to `path` once complete and synced; the folder is then synced too;
//   - an existing regular file the user may write: the same, with the new file given the old
//     one's owner, group, permission bits and extended attributes (its ACL among them) first, so
//     that nothing but the bytes changes;
//   - an existing regular file that renaming would change beyond its bytes (it has other hard
//     links; its owner or group cannot be given to a new file, as for another user's file; an
//     extended attribute cannot be copied), or that cannot be replaced (its folder takes no new
//     file from this user; it is mounted on its own): written in place. Its old bytes are first
//     copied to a new file beside it and synced, and the copy named after it, "PATH.ruk-old"
//     (given the file's owner and mode where this user can give them, else this user's and mode
//     0600); in a folder where this user may make no file, the copy goes to the user's temporary
//     folder ($TMPDIR, else /tmp) as "NAME.ruk-old-XXXXXX", mode 0600. Then the new bytes are
//     written over the old ones and synced, and the copy removed. When writing fails, the old
//     bytes are written back from the copy and the copy removed; should that fail too, the copy
//     is kept and WriteError::keptCopy() names it. A save stopped where nothing can catch it
//     (SIGKILL, a power cut) leaves the copy, whole, under that name: a later save of the file
//     leaves it too, names its own copy "PATH.ruk-old-2" (and so on) and returns the names of
//     those it found;
//   - a regular file the user may not write (no write permission bit set at all, or access(2)
//     refuses W_OK: "Permission denied", or "Read-only file system" on one): not touched;
//     "Cannot create file";
//   - a folder: not touched; "Cannot create file" ("Is a directory").
// Saves of one regular file are made one at a time, also from several programs: each holds an
// advisory lock (flock) on the file while it copies, writes or replaces it, and a second save
// waits for the first; it then saves the file found at `path` by then. The extended attributes
// are copied on Linux only; elsewhere a replaced file gets none.
// On Windows: a device or a pipe (NUL, CON, \\.\pipe\...) is written into; an existing file is
// replaced with ReplaceFileW, which keeps its ACL, attributes and streams; a new name is made with
// MoveFileExW; a file with the read-only attribute is not replaced ("Cannot create file"). A file
// in a folder where this user may make no file is written in place, its old bytes copied
// meanwhile to "NAME.ruk-old-..." in the user's temporary folder (GetTempPathW), with a lock
// (LockFileEx) that makes saves of it wait for each other.
//
// No temporary file outlives the program: SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT and SIGXCPU
// that arrive during a save remove it, then end the program as they would have (handlers are
// installed for the save's duration only, and only for signals that are not ignored). While a
// file is being rewritten in place, such a signal waits until the new bytes are complete (or the
// old ones restored) and the copy is removed. SIGXFSZ is ignored during a save, so that a file
// past the size limit (ulimit -f) fails to be written like a full disk, and keeps its old bytes.
// On Windows, Ctrl+C, Ctrl+Break and closing the console remove it. Saves from several threads
// at once are run one after the other.
//
// Returns the copies of old text that stopped saves left beside the file (usually none).
// A device, a pipe or a descriptor written into may have received part of the bytes when writing
// fails. Throws WriteError ("Cannot create file" when the file cannot be created or opened,
// "Stream write error" when not all bytes could be written, as on a full disk); std::bad_alloc.
std::vector<std::string> writeFileAtomically(const std::string& path, std::string_view bytes);

// Whether `path` names something that is there and is not a regular file, its symbolic links
// followed: a device (/dev/null; NUL, CON and \\.\ names on Windows), a named pipe, a socket, an
// open descriptor (/dev/stdout), a folder. False for a missing name and a regular file, and
// when it cannot be told. Never throws.
bool namesOtherThanFile(const std::string& path) noexcept;

// Writes `bytes` to standard output in binary, in one call. Throws WriteError.
void writeStandardOutput(std::string_view bytes);

} // namespace ruk::platform
