// Marks the bytes that shape a log line (LF, ':', and CR or byte 26), 64 bytes to a word.
//
// Why: a log line is short (about 30 bytes) and has four or five such bytes. Searching for each
// of them with memchr costs a library call per search, several per line. Comparing 16 bytes at a
// time and keeping one bit per byte costs about half an instruction per byte (a quarter with
// AVX2, less with AVX-512, where the processor has them), after which the bytes of a line are
// found with bit operations. SSE2 is part of every x86-64 processor; elsewhere a plain loop gives
// the same bits.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define RUK_HAVE_SSE2 1
#endif
// GCC and Clang on x86-64 can build a function for AVX2 or AVX-512 alone and ask the processor
// whether it has it; there 32 or 64 bytes are compared at a time where the processor allows (not
// on Windows, whose builds keep to SSE2).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define RUK_HAVE_AVX2_CHOICE 1
#endif

namespace ruk {

// Bit i of word w stands for byte 64 * w + i.
struct ByteClassWords {
    std::uint64_t* lf;
    std::uint64_t* colon;
    std::uint64_t* odd; // CR or byte 26
};

#ifdef RUK_HAVE_AVX2_CHOICE
namespace detail {

inline bool haveAvx2() noexcept {
    static const bool have = __builtin_cpu_supports("avx2") != 0;
    return have;
}

// The whole words of classifyBytes (64 bytes each), with AVX2; returns how many.
// Why: half the instructions of the SSE2 loop, and this loop touches every byte of the logs.
__attribute__((target("avx2"))) inline std::uint64_t avx2Bits(__m256i hit) noexcept {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

__attribute__((target("avx2"))) inline std::size_t
classifyWordsAvx2(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept {
    const __m256i lf = _mm256_set1_epi8('\n');
    const __m256i colon = _mm256_set1_epi8(':');
    const __m256i cr = _mm256_set1_epi8('\r');
    const __m256i sub = _mm256_set1_epi8(26);
    std::size_t w = 0;
    for (; 64 * w + 64 <= size; ++w) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 64 * w));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(bytes + 64 * w + 32));
        out.lf[w] = avx2Bits(_mm256_cmpeq_epi8(a, lf)) | avx2Bits(_mm256_cmpeq_epi8(b, lf)) << 32;
        out.colon[w] = avx2Bits(_mm256_cmpeq_epi8(a, colon)) | avx2Bits(_mm256_cmpeq_epi8(b, colon))
                                                                   << 32;
        out.odd[w] =
            avx2Bits(_mm256_or_si256(_mm256_cmpeq_epi8(a, cr), _mm256_cmpeq_epi8(a, sub))) |
            avx2Bits(_mm256_or_si256(_mm256_cmpeq_epi8(b, cr), _mm256_cmpeq_epi8(b, sub))) << 32;
    }
    return w;
}

inline bool haveAvx512() noexcept {
    static const bool have = __builtin_cpu_supports("avx512bw") != 0;
    return have;
}

// The whole words of classifyBytes with AVX-512: 64 bytes compared at once, straight into the
// masks. Why: under half the instructions of the AVX2 loop.
__attribute__((target("avx512f,avx512bw"))) inline std::size_t
classifyWordsAvx512(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept {
    const __m512i lf = _mm512_set1_epi8('\n');
    const __m512i colon = _mm512_set1_epi8(':');
    const __m512i cr = _mm512_set1_epi8('\r');
    const __m512i sub = _mm512_set1_epi8(26);
    std::size_t w = 0;
    for (; 64 * w + 64 <= size; ++w) {
        const __m512i v = _mm512_loadu_si512(bytes + 64 * w);
        out.lf[w] = _mm512_cmpeq_epi8_mask(v, lf);
        out.colon[w] = _mm512_cmpeq_epi8_mask(v, colon);
        out.odd[w] = _mm512_cmpeq_epi8_mask(v, cr) | _mm512_cmpeq_epi8_mask(v, sub);
    }
    return w;
}

} // namespace detail
#endif

// Fills the words of the `size` bytes at `bytes`: ceil(size / 64) words in each array, then one
// word of zeros, so that a 64-bit window may start in the last word. Reads exactly `size` bytes.
inline void classifyBytes(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept {
    std::size_t w = 0;
#ifdef RUK_HAVE_AVX2_CHOICE
    if (detail::haveAvx512()) {
        w = detail::classifyWordsAvx512(bytes, size, out);
    } else if (detail::haveAvx2()) {
        w = detail::classifyWordsAvx2(bytes, size, out);
    }
#endif
#ifdef RUK_HAVE_SSE2
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8(26);
    for (; 64 * w + 64 <= size; ++w) {
        std::uint64_t l = 0;
        std::uint64_t c = 0;
        std::uint64_t o = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 64 * w + 16 * i));
            const auto bits = [](__m128i hit) {
                return static_cast<std::uint64_t>(
                    static_cast<std::uint16_t>(_mm_movemask_epi8(hit)));
            };
            l |= bits(_mm_cmpeq_epi8(v, lf)) << (16 * i);
            c |= bits(_mm_cmpeq_epi8(v, colon)) << (16 * i);
            o |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, sub))) << (16 * i);
        }
        out.lf[w] = l;
        out.colon[w] = c;
        out.odd[w] = o;
    }
#endif
    for (; 64 * w < size; ++w) {
        std::uint64_t l = 0;
        std::uint64_t c = 0;
        std::uint64_t o = 0;
        for (std::size_t i = 0; i < 64 && 64 * w + i < size; ++i) {
            const char b = bytes[64 * w + i];
            const std::uint64_t bit = std::uint64_t{1} << i;
            l |= b == '\n' ? bit : 0;
            c |= b == ':' ? bit : 0;
            o |= b == '\r' || b == 26 ? bit : 0;
        }
        out.lf[w] = l;
        out.colon[w] = c;
        out.odd[w] = o;
    }
    out.lf[w] = 0;
    out.colon[w] = 0;
    out.odd[w] = 0;
}

// The lowest set bit of a word that has one. Why not std::countr_zero: it must also answer for a
// word of no bit, which costs a test and a move more wherever the build may not assume the
// processor's own instruction for it.
inline unsigned lowestBit(std::uint64_t word) noexcept {
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(word));
#else
    return static_cast<unsigned>(std::countr_zero(word));
#endif
}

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
        // Why: one unaligned load and one shift, where bitsFrom joins two words with three shifts.
        std::uint64_t w;
        std::memcpy(&w, reinterpret_cast<const unsigned char*>(words) + at / 8, sizeof w);
        return w >> (at % 8);
    } else {
        return bitsFrom(words, at);
    }
}

} // namespace ruk
