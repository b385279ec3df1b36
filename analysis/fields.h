// Taking a log line apart: the colon field splitter, the sub-fields of a record's data, and the
// short codes of card views. Pure functions on bytes; none of them touches the store.
#pragma once

#include <string>
#include <string_view>

namespace ruk {

// Offsets of the first four colons of a line (fewer when it has fewer), from its start.
// Only the first four matter: a record is split at its first three and ends at the fourth.
struct Colons {
    std::size_t at[4] = {};
    int count = 0;
};

// The colons of `line`, found by a plain search. Never throws.
Colons findColons(std::string_view line) noexcept;

// The four fields of a line, as four GetField calls on the trimmed line give them.
struct Record {
    std::string_view first;
    std::string_view kind;
    std::string_view code;
    std::string_view data;
};

// Splits `line` whose colons are `colons` (as findColons gives them) without searching it
// again. The fields view the bytes of `line`. Never throws.
Record splitRecord(std::string_view line, const Colons& colons) noexcept;

// Removes every byte of value 32 or below from both ends. No allocation. Inline: it runs
// several times per line and is usually a no-op.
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
// The result views the same bytes as `source`. No allocation, never throws.
std::string_view GetField(std::string_view& source) noexcept;

// The owning form of GetField, for callers that keep the source as a string.
// Allocates the result; throws std::bad_alloc only.
std::string GetField(std::string& source);

// Turns a record's data into a source from which GetField yields one sub-field per call: every
// ';' becomes ':' and one ':' is appended. Allocates; throws std::bad_alloc only.
std::string prepareSubFields(std::string_view data);

// Sub-field `index` (0-based) of a record's data, exactly as the index-th GetField call on
// prepareSubFields(data) would return it, without building the prepared text. Used on the hot
// path. A data field never holds ':' (it is itself a colon field), so only ';' separates.
std::string_view subField(std::string_view data, int index) noexcept;

// Short code of a card-view name: the name is trimmed and compared exactly; "?" for any name
// that is not one of the six views. Returns a view of a string literal (so the byte after the
// code is a readable NUL); never throws.
std::string_view getCardPos(std::string_view view) noexcept;

// Move code of a "PM" or "RM" record's data: getCardPos of its second sub-field. Returns a view
// of a string literal, as getCardPos; never throws.
std::string_view getMossa(std::string_view data) noexcept;

// What a "GC" record's data deals: the card text (its first sub-field, untrimmed) and the deal
// row cell of its view name (second sub-field, matched by dealCellOf). The card views `data`.
struct DealCard {
    std::string_view card;
    std::size_t cell;
};
DealCard dealCardOf(std::string_view data) noexcept;

// Deal-row cell of a "GC" record's view name, matched exactly and untrimmed; 6 for any other.
std::size_t dealCellOf(std::string_view view) noexcept;

} // namespace ruk
