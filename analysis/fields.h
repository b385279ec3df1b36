// Taking a log line apart: the colon field splitter, the sub-fields of a record's data, and the
// short codes and deal cells of card views. Pure functions on bytes; none of them touches the
// store, allocates or throws.
#pragma once

#include "analysis/card_views.h"
#include "analysis/deal_table.h"

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk {

// Removes every byte of value 32 or below from both ends. Inline: it runs several times per line
// and is usually a no-op.
inline std::string_view trim(std::string_view text) noexcept {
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

// Offsets of the first four colons of a line (fewer when it has fewer), from its start.
// Only the first four matter: a record is split at its first three and ends at the fourth.
struct Colons {
    // Past `count`, unspecified.
    std::size_t at[4];
    int count = 0;
};

// The colons of `line`, found by a plain search.
Colons findColons(std::string_view line) noexcept;

// The colons among the first 64 bytes of `line` as bits: bit i set where byte i is ':'.
std::uint64_t colonBitsOf(std::string_view line) noexcept;

// The four fields of a line, as four GetField calls on the trimmed line give them.
struct Record {
    std::string_view first;
    std::string_view kind;
    std::string_view code;
    std::string_view data;
};

// The four GetField calls on the trimmed line, for a line whose colons are already known: the
// same fields without searching the line again. The fields view the bytes of `line`. Inline,
// like the other functions that run for every line or record: a call costs as much as their
// work.
inline Record splitRecord(std::string_view line, const Colons& colons) noexcept {
    // Colons are above 32, so trimming never removes one: the marks stay valid in the trimmed
    // line, and only the first and the last field are shortened by it. Each end is trimmed only
    // where a field needs it, so that a caller that does not read the first field does not pay
    // for it.
    const char* const p = line.data();
    const auto at = [p, &colons](int i) { return p + colons.at[i]; };
    const auto piece = [](const char* from, const char* to) {
        return std::string_view(from, static_cast<std::size_t>(to - from));
    };
    const auto trimmedBegin = [&line] { return trim(line).data(); };
    const auto trimmedEnd = [&line] { // where a colon stands, trimming stops before it
        const char* e = line.data() + line.size();
        while (static_cast<unsigned char>(e[-1]) <= 32) {
            --e;
        }
        return e;
    };
    if (colons.count >= 3) { // the usual record
        return {piece(trimmedBegin(), at(0)), piece(at(0) + 1, at(1)), piece(at(1) + 1, at(2)),
                piece(at(2) + 1, colons.count > 3 ? at(3) : trimmedEnd())};
    }
    const std::string_view trimmed = trim(line);
    const char* const begin = trimmed.data();
    const char* const end = begin + trimmed.size();
    switch (colons.count) {
    case 0:
        return {trimmed, trimmed, trimmed, trimmed};
    case 1: {
        const std::string_view rest = piece(at(0) + 1, end);
        return {piece(begin, at(0)), rest, rest, rest};
    }
    default: {
        const std::string_view rest = piece(at(1) + 1, end);
        return {piece(begin, at(0)), piece(at(0) + 1, at(1)), rest, rest};
    }
    }
}

// A record's data prepared for reading its sub-fields: each GetField call on it yields the next
// sub-field, and once they run out every call yields empty text, exactly as on the text that
// replacing every ';' by ':' and appending one ':' would give.
//
// Why not that text: building it copies the data for every record. This views the data and
// reads ';' as ':' in place, with the final ':' standing after its end.
class SubFields {
public:
    explicit SubFields(std::string_view data) noexcept : rest_(data) {}

    // What is left of the data, from the next sub-field on.
    std::string_view rest() const noexcept { return rest_; }

private:
    friend std::string_view GetField(SubFields& source) noexcept;
    std::string_view rest_;
    bool finalColon_ = true; // the appended ':' is still to come
};

// The sub-field preparation of a "PM", "RM" or "GC" record's data (see SubFields).
inline SubFields prepareSubFields(std::string_view data) noexcept {
    return SubFields(data);
}

namespace detail {

// The first ';' or ':' in [p, end), or end. Eight bytes at a time where eight remain: a record's
// sub-fields are short and of varying length, and a byte loop's exit is mispredicted on most.
// ':' (0x3a) and ';' (0x3b) differ only in the lowest bit, so one comparison finds both.
inline const char* findSeparator(const char* p, const char* end) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            w = (w | ones) ^ (ones * ';');
            // The lowest set high bit marks the first zero byte, i.e. the first separator.
            const std::uint64_t zero = (w - ones) & ~w & highs;
            if (zero != 0) {
                return p + std::countr_zero(zero) / 8;
            }
            p += 8;
        }
    }
    while (p < end && *p != ';' && *p != ':') {
        ++p;
    }
    return p;
}

} // namespace detail

// GetField on prepared data: the next sub-field, viewing the data's bytes.
inline std::string_view GetField(SubFields& source) noexcept {
    const char* const begin = source.rest_.data();
    const char* const end = begin + source.rest_.size();
    const char* const separator = detail::findSeparator(begin, end);
    if (separator != end) {
        source.rest_ =
            std::string_view(separator + 1, static_cast<std::size_t>(end - separator - 1));
        return {begin, static_cast<std::size_t>(separator - begin)};
    }
    if (source.finalColon_) {
        source.finalColon_ = false;
        source.rest_ = source.rest_.substr(source.rest_.size());
        return {begin, static_cast<std::size_t>(end - begin)};
    }
    return source.rest_; // nothing left: empty, and so on every later call
}

// Short code of a card-view name: the name is trimmed and compared exactly, "N", "C", "U", "T",
// "NK" or "CK", and "?" for any name that is not one of the six views. Returns a view of a
// string literal, so the byte after the code is a readable NUL.
std::string_view getCardPos(std::string_view view) noexcept;

// Move code of a "PM" or "RM" record's data: getCardPos of its second sub-field. Returns a view
// of a string literal, as getCardPos. Inline: it runs for every move record.
inline std::string_view getMossa(std::string_view data) noexcept {
    // Of the four sub-fields only the second is used, so the reading stops there.
    SubFields source = prepareSubFields(data);
    GetField(source);
    // Why: the second sub-field is nearly always exactly a view name. Recognising the name where
    // it starts spares looking for where the sub-field ends, a search whose length follows no
    // pattern (the names are 10 to 18 bytes long).
    if (const int v = detail::leadingView(source.rest()); v >= 0) {
        return detail::views[v].code;
    }
    return getCardPos(GetField(source));
}

// Deal-row cell of a "GC" record's view name, matched exactly and untrimmed; firstPlayerCell for
// any other name.
DealCell dealCellOf(std::string_view view) noexcept;

// dealCellOf of the next sub-field of `source`, as GetField would give it; `source` is left in an
// unspecified state (the sub-fields after it are not read). Inline: it runs for every deal record.
inline DealCell nextDealCell(SubFields& source) noexcept {
    // As in getMossa: the view name is recognised where it starts, nearly always.
    if (const int v = detail::leadingView(source.rest()); v >= 0) {
        return detail::views[v].cell;
    }
    return dealCellOf(GetField(source));
}

} // namespace ruk
