// Marks the bytes that shape a log line (LF, ':', and CR or byte 26), one bit per byte, 64 bytes
// to a word: the lines and their fields are then found with bit operations, where searching for
// each of those bytes costs a library call per search.
//
// The marks are made by one of several paths, all giving the same bits: one byte at a time on any
// processor, 16 bytes at a time with SSE2 (every x86-64 processor has it), 32 with AVX2 where the
// processor has it. The path is chosen once, the widest that runs here; tests force each in turn.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

namespace ruk {

// Bit i of word w stands for byte 64 * w + i.
struct ByteClassWords {
    std::uint64_t* lf;
    std::uint64_t* colon;
    std::uint64_t* odd; // CR or byte 26
};

// One way of marking bytes.
struct ByteClassPath {
    const char* name;
    // Whether this processor can run it. Never throws.
    bool (*runsHere)() noexcept;
    // Fills the whole words of the `size` bytes at `bytes` (64 bytes each, size / 64 of them) and
    // returns how many it filled; reads those bytes only.
    std::size_t (*markWords)(const char* bytes, std::size_t size,
                             const ByteClassWords& out) noexcept;
};

// Every path of this build, the plainest first.
std::span<const ByteClassPath> byteClassPaths() noexcept;
// The path in use: the last of byteClassPaths() that runs here, chosen at the first call, unless
// useByteClassPath chose another.
const ByteClassPath& byteClassPath() noexcept;
// Marks with `path` from now on, or with the one chosen when `path` is null (for tests, which run
// every path this processor can): `path` must run here, and nothing may be marking bytes
// meanwhile.
void useByteClassPath(const ByteClassPath* path) noexcept;

// Fills the words of the `size` bytes at `bytes`: ceil(size / 64) words in each array, then one
// word of zeros, so that a 64-bit window may start in the last word. Reads exactly `size` bytes.
void classifyBytes(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept;

// The 64 bits of `words` from bit `at` on (bit 0 of the result is bit `at`). The word after the
// one holding bit `at` must exist.
inline std::uint64_t bitsFrom(const std::uint64_t* words, std::size_t at) noexcept {
    const std::size_t w = at / 64;
    const unsigned r = at % 64;
    // Two shifts for the upper word, so that r = 0 shifts it out by 64 without an undefined shift.
    return (words[w] >> r) | ((words[w + 1] << 1) << (63 - r));
}

// At least the 57 bits of `words` from bit `at` on (bit 0 of the result is bit `at`); the bits
// above them are unspecified. The 8 bytes from byte at / 8 on must lie in `words`.
inline std::uint64_t nearBitsFrom(const std::uint64_t* words, std::size_t at) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        // One unaligned load and one shift, where bitsFrom joins two words with three shifts.
        std::uint64_t w;
        std::memcpy(&w, reinterpret_cast<const unsigned char*>(words) + at / 8, sizeof w);
        return w >> (at % 8);
    } else {
        return bitsFrom(words, at);
    }
}

} // namespace ruk
