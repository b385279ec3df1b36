/*
 * Finds colons by consuming a view, as offsets or as a bit mask, and maps view names through one
 * shared table, where a negative index means no match.
 */
#include "analysis/fields.h"

namespace ruk {

std::string_view GetField(std::string_view& source) noexcept {
    const std::size_t p = source.find(':');
    if (p == std::string_view::npos) {
        return source;
    }
    // Cut before the prefix goes, because p counts from the old start: "a:b" yields "a" and leaves
    // "b".
    const std::string_view field = source.substr(0, p);
    source.remove_prefix(p + 1);
    return field;
}

Colons findColons(std::string_view line) noexcept {
    Colons colons{};
    // Stopping at four keeps the writes inside at[4].
    for (std::size_t i = 0; i < line.size() && colons.count < 4; ++i) {
        if (line[i] == ':') {
            colons.at[colons.count++] = i;
        }
    }
    return colons;
}

std::uint64_t colonBitsOf(std::string_view line) noexcept {
    std::uint64_t bits = 0;
    // Shifting a 64-bit value by 64 or more is undefined, hence the bound.
    for (std::size_t i = 0; i < line.size() && i < 64; ++i) {
        bits |= line[i] == ':' ? std::uint64_t{1} << i : 0;
    }
    return bits;
}

using detail::viewOf;
using detail::views;

std::string_view getCardPos(std::string_view view) noexcept {
    const int v = viewOf(trim(view));
    return v >= 0 ? views[v].code : "?";
}

DealCell dealCellOf(std::string_view view) noexcept {
    const int v = viewOf(view);
    return v >= 0 ? views[v].cell : firstPlayerCell;
}

} // namespace ruk
