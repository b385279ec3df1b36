// Copying a few bytes without a library call.
#pragma once

#include <cstddef>
#include <cstring>

namespace ruk {

// Copies the `n` bytes at `from` to `to` (which must not overlap), reading and writing those bytes
// only: a text of 16 bytes or less, as nearly every one copied per game or per report line, in two
// fixed-size moves that overlap, where memcpy is a call that must first look at the size.
inline void copyShort(char* to, const char* from, std::size_t n) noexcept {
    if (n >= 8 && n <= 16) {
        std::memcpy(to, from, 8);
        std::memcpy(to + n - 8, from + n - 8, 8);
    } else if (n >= 4 && n < 8) {
        std::memcpy(to, from, 4);
        std::memcpy(to + n - 4, from + n - 4, 4);
    } else if (n > 0 && n < 4) {
        to[0] = from[0];
        to[n / 2] = from[n / 2];
        to[n - 1] = from[n - 1];
    } else if (n > 16) {
        std::memcpy(to, from, n);
    } // an empty text may have no address, which memcpy must not get
}

} // namespace ruk
