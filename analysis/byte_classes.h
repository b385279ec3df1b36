// Finds, 64 bytes at a time, the bytes that shape a log line: LF, ':', CR and byte 26.
//
// Why: a log line is short (about 30 bytes) and has four or five such bytes. Searching for each
// of them with memchr costs a library call per search, several per line; marking them all in
// one vector pass and walking the marks with count-trailing-zeros costs about one instruction
// per byte plus a few per mark. SSE2 is part of every x86-64 processor; elsewhere a plain loop
// gives the same marks.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define RUK_HAVE_SSE2 1
#endif

namespace ruk {

// Bit i is set when bytes[i] is LF, ':', CR or byte 26, for i < count (count <= 64).
// Reads exactly `count` bytes. Never throws.
inline std::uint64_t markLineBytes(const char* bytes, std::size_t count) noexcept {
#ifdef RUK_HAVE_SSE2
    if (count == 64) {
        const __m128i lf = _mm_set1_epi8('\n');
        const __m128i colon = _mm_set1_epi8(':');
        const __m128i cr = _mm_set1_epi8('\r');
        const __m128i sub = _mm_set1_epi8(26);
        std::uint64_t marks = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 16 * i));
            const __m128i hit =
                _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(v, lf), _mm_cmpeq_epi8(v, colon)),
                             _mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, sub)));
            marks |= static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hit)))
                     << (16 * i);
        }
        return marks;
    }
#endif
    std::uint64_t marks = 0;
    for (std::size_t i = 0; i < count; ++i) {
        const char c = bytes[i];
        if (c == '\n' || c == ':' || c == '\r' || c == 26) {
            marks |= std::uint64_t{1} << i;
        }
    }
    return marks;
}

} // namespace ruk
