// The operating system's file calls, behind one small interface. This folder is the only code
// that calls the system directly; everything else is portable C++.
//
// Paths are byte strings: on POSIX passed through unchanged, on Windows read as UTF-8.
#pragma once

#include "platform/file_error.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace ruk::platform {

// A log opened for reading only (on Windows also shared for reading only, so that a file that
// another program holds open for writing is refused). Reads raw bytes, no text conversion.
class InputFile {
public:
    // Throws FileError with the system's error mapped to its code; a directory gives code 5.
    explicit InputFile(const std::string& path);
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
    std::size_t read(char* buffer, std::size_t size);
    // Throws FileError.
    void close();

    // Whether the file is a regular file (on Windows: a disk file), as opposed to a pipe, a
    // terminal or a device, whose bytes are gone once read.
    bool regular() const noexcept { return regular_; }

    static constexpr std::uint64_t maxUnendedLine = 256u << 20;
    static constexpr int lineTooLongCode = 8;

private:
    // Counts `size` bytes just read, and the bytes since the last LF where lines are watched;
    // throws past the limit.
    void countRead(const char* bytes, std::size_t size);

    std::intptr_t handle_;
    std::string path_;
    bool regular_ = true;
    std::uint64_t knownSize_ = 0; // the size the system gave for a regular file
    std::uint64_t bytesRead_ = 0;
    std::uint64_t unendedLine_ = 0;
};

// The error of a log that failed with the system error number `systemError` (errno on POSIX,
// GetLastError() on Windows): the input/output code that stands for the same failure (see
// file_error.h) where there is one, otherwise the system's own description of the error.
// Throws std::bad_alloc only.
FileError fileError(int systemError, const std::string& path);

// Writes `bytes` to `path` so that the file is either completely replaced or left as it was: the
// bytes go to a new file in the same folder, which is renamed over `path` only once complete.
// No temporary file is left behind on failure. A symbolic link stays a link: the file it points
// to is replaced (and made, when the link dangles). A path that names an existing device or pipe
// (/dev/null, /dev/stdout, a named pipe) is not replaced but written into directly, and may then
// have received part of the bytes when writing fails. Throws WriteError ("Cannot create file"
// when the file cannot be created or opened, "Stream write error" when not all bytes could be
// written, as on a full disk); std::bad_alloc.
void writeFileAtomically(const std::string& path, std::string_view bytes);

// Writes `bytes` to standard output in binary, in one call. Throws WriteError.
void writeStandardOutput(std::string_view bytes);

} // namespace ruk::platform
