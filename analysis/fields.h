// Taking a log line apart: trimming, the colon field splitter and the four fields of a record.
// Pure functions on bytes; none of them touches the store, allocates or throws.
#pragma once

#include "analysis/inlining.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk {

// Removes every byte of value 32 or below from both ends.
inline std::string_view trim(std::string_view text) noexcept {
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
    if (!text.empty() && !blank(text.front()) && !blank(text.back())) {
        return text; // as nearly always: one look at each end
    }
    const char* b = text.data();
    const char* e = b + text.size();
    while (b < e && static_cast<unsigned char>(*b) <= 32) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(e[-1]) <= 32) {
        --e;
    }
    return {b, static_cast<std::size_t>(e - b)};
}

// Splits off the leading colon-separated field: returns the text before the first ':' and leaves
// `source` holding the text after it. Without a ':' it returns the whole of `source` and leaves
// `source` unchanged, so once the colons are used up every call returns the same last piece.
// The result views the same bytes as `source`.
std::string_view GetField(std::string_view& source) noexcept;

// The four fields of a line: firstField, kindField, codeField and dataField.
struct Record {
    std::string_view first;
    std::string_view kind;
    std::string_view code;
    std::string_view data;
};

// The line trimmed, then split with four GetField calls. The fields view the bytes of `line`.
Record fieldsOf(std::string_view line) noexcept;

// The lowest set bit of a word that has one (std::countr_zero must also answer for a word of no
// bit, which costs a test and a move more).
inline unsigned lowestBit(std::uint64_t word) noexcept {
#if defined(__GNUC__)
    return static_cast<unsigned>(__builtin_ctzll(word));
#else
    return static_cast<unsigned>(std::countr_zero(word));
#endif
}

// For a line of `n` bytes at `p`, 8 to 72 of them: the high bit of each byte of its last eight
// that is ':' and lies at or past byte 64, with no branch.
inline std::uint64_t colonsPastTheMarks(const char* p, std::size_t n) noexcept {
    constexpr std::uint64_t low7 = 0x7f7f7f7f7f7f7f7f;
    std::uint64_t word;
    std::memcpy(&word, p + n - 8, sizeof word);
    if constexpr (std::endian::native == std::endian::big) { // byte i as the i-th lowest
        std::uint64_t reversed = 0;
        for (int i = 0; i < 8; ++i) {
            reversed = reversed << 8 | (word >> (8 * i) & 0xff);
        }
        word = reversed;
    }
    const std::uint64_t x = word ^ (0x0101010101010101 * ':');
    const std::uint64_t colons = ~(((x & low7) + low7) | x | low7);
    // The bytes of the word before byte 64, all 8 for a line of up to 64 bytes: shifted out in
    // two steps, since a shift by 64 is undefined.
    const std::size_t before = std::min<std::size_t>(72 - std::min<std::size_t>(n, 72), 8);
    return colons & ((~std::uint64_t{0} << (4 * before)) << (4 * before));
}

// Where the data of a record ends that has a colon after its third one (`later`: those among its
// first 64 bytes) or is shorter than 8 or longer than 72 bytes: at the fourth colon, or else at
// `trimmedEnd`.
inline std::size_t fourthColonOr(std::string_view line, std::uint64_t later,
                                 std::size_t trimmedEnd) noexcept {
    if (later != 0) {
        return lowestBit(later);
    }
    const std::size_t at = line.size() > 64 ? line.find(':', 64) : std::string_view::npos;
    return at != std::string_view::npos ? at : trimmedEnd;
}

// fieldsOf(line), from the colons among the first 64 bytes of `line` as the line splitter marks
// them (bit i of `colonBits` set where byte i is ':', no bit at or past line.size()) instead of
// searching the line for them: for the usual record, whose first three colons lie in its first
// 61 bytes; any other line goes to fieldsOf. Forced inline: it runs for every line, and a call
// costs as much as its work.
RUK_FORCE_INLINE Record splitRecord(std::string_view line, std::uint64_t colonBits) noexcept {
    // Three marks more at the top of the word, so that each of the three scans finds one: a
    // colon found at 61 or later may be one of them.
    std::uint64_t bits = colonBits | std::uint64_t{7} << 61;
    const std::size_t c0 = lowestBit(bits);
    bits &= bits - 1;
    const std::size_t c1 = lowestBit(bits);
    bits &= bits - 1;
    const std::size_t c2 = lowestBit(bits);
    bits &= bits - 1;
    if (c2 >= 61) {
        return fieldsOf(line);
    }
    // The data ends at the fourth colon, if there is one, or else at the end of the trimmed
    // line (colons are above 32, so trimming never removes one). The usual record has none: its
    // data is taken to the trimmed end, and the readers of the data need not wait for the look
    // for a fourth colon, which needs no branch on the line's size for a line of 8 to 72 bytes
    // (the marks for its first 64 bytes, one word of its last eight for the rest).
    const char* const p = line.data();
    const std::size_t n = line.size();
    std::size_t end = n;
    while (static_cast<unsigned char>(p[end - 1]) <= 32) { // the third colon stops it
        --end;
    }
    if ((colonBits & bits) != 0 || n - 8 > 64 || colonsPastTheMarks(p, n) != 0) [[unlikely]] {
        end = fourthColonOr(line, colonBits & bits, end);
    }
    std::size_t begin = 0;
    while (static_cast<unsigned char>(p[begin]) <= 32) { // the first colon stops it
        ++begin;
    }
    return {{p + begin, c0 - begin},
            {p + c0 + 1, c1 - c0 - 1},
            {p + c1 + 1, c2 - c1 - 1},
            {p + c2 + 1, end - c2 - 1}};
}

} // namespace ruk
