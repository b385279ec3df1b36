// Errors of reading a log and of writing a report, with the text the user is shown.
#pragma once

#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace ruk {

// The text of an input/output error code: 2 "File not found", 3 "Invalid filename",
// 4 "Too many open files", 5 "File access denied", 100 "Read beyond end of file", 101 "Disk full",
// 106 "Invalid numeric input", otherwise "I/O error N". Throws std::bad_alloc only.
std::string ioErrorText(int code);

// A log that could not be opened, read or closed; path() names the file, as it was handed to the
// run.
class FileError : public std::runtime_error {
public:
    // A failure with an input/output error code: what() is ioErrorText(code).
    FileError(int code, std::string path);
    // A failure that none of the codes stands for: what() is the system's own description of it,
    // and code() is 0.
    static FileError described(std::string description, std::string path);

    int code() const noexcept { return code_; }
    const std::string& path() const noexcept { return path_; }

private:
    FileError(int code, std::string text, std::string path);

    int code_;
    std::string path_;
};

// A report that could not be written. what() is the full text the user is shown, path() the file.
class WriteError : public std::runtime_error {
public:
    enum class Kind {
        cannotCreate, // "Cannot create file "PATH". REASON": the file could not be made or opened
        streamWrite,  // "Stream write error": not all bytes could be written
    };

    Kind kind() const noexcept { return kind_; }
    const std::string& path() const noexcept { return path_; }
    // Where a file rewritten in place failed and its old bytes could not be put back: the copy
    // that holds them. Empty otherwise.
    const std::string& keptCopy() const noexcept { return keptCopy_; }
    // The copies of old text that earlier saves of the same file left when they were stopped
    // in the middle, found by this one (see platform::writeFileAtomically). Usually none.
    const std::vector<std::string>& stoppedSaveCopies() const noexcept {
        return stoppedSaveCopies_;
    }
    void setStoppedSaveCopies(std::vector<std::string> copies) {
        stoppedSaveCopies_ = std::move(copies);
    }

    // "Cannot create file "PATH". REASON", with trailing blanks, dots and line ends of REASON
    // removed. Throws std::bad_alloc only.
    static WriteError cannotCreate(const std::string& path, std::string reason);
    static WriteError streamWrite(const std::string& path, std::string keptCopy = {});

private:
    WriteError(Kind kind, std::string text, std::string path);

    Kind kind_;
    std::string path_;
    std::string keptCopy_;
    std::vector<std::string> stoppedSaveCopies_;
};

} // namespace ruk
