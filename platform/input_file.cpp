// The parts of InputFile that are the same on every system.
#include "platform/file_error.h"
#include "platform/file_io.h"

namespace ruk::platform {

void InputFile::watchLineLength(const char* bytes, std::size_t size) {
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
