/*
 * Turns a text into three arrays of bit words through a table of interchangeable marking
 * functions. classifyBytes asks byteClassPath for the entry in use, lets it fill the whole 64-byte
 * words, then marks the leftover bytes itself and closes each array with a zero word. The entry is
 * the one stored in an atomic pointer by useByteClassPath or, while that is null, the one found
 * once by widestHere.
 */
#include "analysis/byte_classes.h"

#include <atomic>
#include <iterator>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#include <emmintrin.h>
#define RUK_HAVE_SSE2 1
#endif
// GCC and Clang on x86-64 build a function for AVX2 alone and ask the processor whether it has it
// (not on Windows, whose builds keep to SSE2).
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__)) && !defined(_WIN32)
#include <immintrin.h>
#define RUK_HAVE_AVX2 1
#endif

namespace ruk {

namespace {

// The marks of the `n` <= 64 bytes at `bytes`, one byte at a time, into word w of `out`.
void markWord(const char* bytes, std::size_t n, const ByteClassWords& out, std::size_t w) noexcept {
    std::uint64_t l = 0;
    std::uint64_t c = 0;
    std::uint64_t o = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const char b = bytes[i];
        // The one is 64 bits wide because i reaches 63, past what a shift of an int allows.
        const std::uint64_t bit = std::uint64_t{1} << i;
        l |= b == '\n' ? bit : 0;
        c |= b == ':' ? bit : 0;
        o |= b == '\r' || b == 26 ? bit : 0;
    }
    // Bits n and up stay 0, so a short last word marks nothing past the text.
    out.lf[w] = l;
    out.colon[w] = c;
    out.odd[w] = o;
}

bool always() noexcept {
    return true;
}

std::size_t markWordsOneByOne(const char* bytes, std::size_t size,
                              const ByteClassWords& out) noexcept {
    std::size_t w = 0;
    // With size 130 this fills words 0 and 1 and returns 2; bytes 128 and 129 are left to
    // classifyBytes.
    for (; 64 * w + 64 <= size; ++w) {
        markWord(bytes + 64 * w, 64, out, w);
    }
    return w;
}

#ifdef RUK_HAVE_SSE2
std::size_t markWordsSse2(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept {
    const __m128i lf = _mm_set1_epi8('\n');
    const __m128i colon = _mm_set1_epi8(':');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i sub = _mm_set1_epi8(26);
    const auto bits = [](__m128i hit) {
        return static_cast<std::uint64_t>(static_cast<std::uint16_t>(_mm_movemask_epi8(hit)));
    };
    std::size_t w = 0;
    for (; 64 * w + 64 <= size; ++w) {
        std::uint64_t l = 0;
        std::uint64_t c = 0;
        std::uint64_t o = 0;
        for (int i = 0; i < 4; ++i) {
            const __m128i v =
                _mm_loadu_si128(reinterpret_cast<const __m128i*>(bytes + 64 * w + 16 * i));
            // Each round gives 16 bits, moved to their place in the word: an LF at byte 37 is bit
            // 5 of round 2, and 5 + 32 = 37.
            l |= bits(_mm_cmpeq_epi8(v, lf)) << (16 * i);
            c |= bits(_mm_cmpeq_epi8(v, colon)) << (16 * i);
            o |= bits(_mm_or_si128(_mm_cmpeq_epi8(v, cr), _mm_cmpeq_epi8(v, sub))) << (16 * i);
        }
        out.lf[w] = l;
        out.colon[w] = c;
        out.odd[w] = o;
    }
    return w;
}
#endif

#ifdef RUK_HAVE_AVX2
bool haveAvx2() noexcept {
    return __builtin_cpu_supports("avx2") != 0;
}

// The mask comes back as a signed int, negative when byte 31 matches. Without the cast to 32
// unsigned bits, widening would set the upper half and mark bytes 32 to 63 as well.
__attribute__((target("avx2"))) std::uint64_t avx2Bits(__m256i hit) noexcept {
    return static_cast<std::uint32_t>(_mm256_movemask_epi8(hit));
}

__attribute__((target("avx2"))) std::size_t markWordsAvx2(const char* bytes, std::size_t size,
                                                          const ByteClassWords& out) noexcept {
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
#endif

// Order matters: widestHere keeps the last entry that runs, and starts from the first without
// asking it.
constexpr ByteClassPath paths[] = {
    {"OneByOne", always, markWordsOneByOne},
#ifdef RUK_HAVE_SSE2
    {"SSE2", always, markWordsSse2},
#endif
#ifdef RUK_HAVE_AVX2
    {"AVX2", haveAvx2, markWordsAvx2},
#endif
};

const ByteClassPath* widestHere() noexcept {
    const ByteClassPath* widest = &paths[0];
    for (const ByteClassPath& path : paths) {
        if (path.runsHere()) {
            widest = &path;
        }
    }
    return widest;
}

std::atomic<const ByteClassPath*> forced{nullptr};

} // namespace

std::span<const ByteClassPath> byteClassPaths() noexcept {
    return paths;
}

const ByteClassPath& byteClassPath() noexcept {
    static const ByteClassPath* const chosen = widestHere();
    // Relaxed order is enough for the table's entries, which are constants that no thread has to
    // publish.
    const ByteClassPath* path = forced.load(std::memory_order_relaxed);
    return path != nullptr ? *path : *chosen;
}

// Keeps the pointer, not a copy, so the path must outlive its use.
void useByteClassPath(const ByteClassPath* path) noexcept {
    forced.store(path, std::memory_order_relaxed);
}

void classifyBytes(const char* bytes, std::size_t size, const ByteClassWords& out) noexcept {
    std::size_t w = byteClassPath().markWords(bytes, size, out);
    if (64 * w < size) {
        markWord(bytes + 64 * w, size - 64 * w, out, w);
        ++w;
    }
    // This word has index ceil(size / 64), so each array needs one more than that: 4 words for 130
    // bytes, 1 for an empty text.
    out.lf[w] = 0;
    out.colon[w] = 0;
    out.odd[w] = 0;
}

} // namespace ruk
