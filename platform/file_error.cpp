/*
 * Builds the exceptions for failed reads and failed writes, composing the user's text at
 * construction so that what() needs no further work. Read errors take their text from a code table
 * or from a ready description; both routes end in one private constructor. Write errors come only
 * from the two factories, which pair each kind with its wording.
 */
#include "platform/file_error.h"

#include <utility>

namespace ruk {

std::string ioErrorText(int code) {
    switch (code) {
    case 2:
        return "File not found";
    case 3:
        return "Invalid filename";
    case 4:
        return "Too many open files";
    case 5:
        return "File access denied";
    case 100:
        return "Read beyond end of file";
    case 101:
        return "Disk full";
    case 106:
        return "Invalid numeric input";
    // Codes such as 8 (InputFile's line limit) or 32 (file in use) land here: "I/O error 32".
    default:
        return "I/O error " + std::to_string(code);
    }
}

FileError::FileError(int code, std::string path)
    : FileError(code, ioErrorText(code), std::move(path)) {}

FileError::FileError(int code, std::string text, std::string path)
    : std::runtime_error(std::move(text)), code_(code), path_(std::move(path)) {}

FileError FileError::described(std::string description, std::string path) {
    return FileError(0, std::move(description), std::move(path));
}

WriteError::WriteError(Kind kind, std::string text, std::string path)
    : std::runtime_error(std::move(text)), kind_(kind), path_(std::move(path)) {}

WriteError WriteError::cannotCreate(const std::string& path, std::string reason) {
    // "Access is denied.\r\n" becomes "Access is denied". The emptiness test must come first, as
    // back() needs a character.
    while (!reason.empty() && (reason.back() == ' ' || reason.back() == '.' ||
                               reason.back() == '\n' || reason.back() == '\r')) {
        reason.pop_back();
    }
    return WriteError(Kind::cannotCreate, "Cannot create file \"" + path + "\". " + reason, path);
}

WriteError WriteError::streamWrite(const std::string& path, std::string keptCopy) {
    WriteError error(Kind::streamWrite, "Stream write error", path);
    error.keptCopy_ = std::move(keptCopy);
    return error;
}

} // namespace ruk
