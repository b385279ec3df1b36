// The parts of InputFile that are the same on every system.
#include "platform/file_error.h"
#include "platform/file_io.h"

namespace ruk::platform {

void InputFile::countRead(const char* bytes, std::size_t size) {
    bytesRead_ += size;
    // Within a regular file's known size, lines are not watched: the file says how much there
    // is, and counting would cost a scan of every long line. Past it, the bytes of the line that
    // crosses the size are counted from the first read beyond.
    if (regular_ && bytesRead_ <= knownSize_) {
        return;
    }
    std::size_t lf = size;
    while (lf > 0 && bytes[lf - 1] != '\n') {
        --lf;
    }
    const std::size_t after = size - lf;
    unendedLine_ = lf > 0 ? after : unendedLine_ + after;
    if (unendedLine_ > maxUnendedLine) {
        throw FileError(lineTooLongCode, path_);
    }
}

} // namespace ruk::platform
