// Taking a log line apart: the colon field splitter, the sub-fields of a record's data, and the
// short codes of card views. Pure functions on bytes; none of them touches the store.
#pragma once

#include <string>
#include <string_view>

namespace ruk {

// Removes every byte of value 32 or below from both ends. No allocation.
std::string_view trim(std::string_view text) noexcept;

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
// that is not one of the six views. Returns a static string; never throws.
std::string_view getCardPos(std::string_view view) noexcept;

// Move code of a "PM" or "RM" record's data: getCardPos of its second sub-field.
std::string_view getMossa(std::string_view data) noexcept;

// Deal-row cell of a "GC" record's view name, matched exactly and untrimmed; 6 for any other.
std::size_t dealCellOf(std::string_view view) noexcept;

} // namespace ruk
