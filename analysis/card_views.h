// The six card views of the logs, with their move codes and deal cells, and recognising a view
// name at the start of a record's sub-fields.
//
// Inline, in a header: a view is recognised in most records of a log (every move and every deal),
// and the calls cost as much as the work for names this short.
#pragma once

#include "analysis/deal_table.h"
#include "analysis/slot_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk::detail {

struct View {
    std::string_view name;
    std::string_view code; // views a string literal: the byte after it is a readable NUL
    DealCell cell;
};

inline constexpr View views[] = {
    {"downNumberCardView", "N", downNumberCell},
    {"downColorCardView", "C", downColorCell},
    {"upCardView", "U", upCell},
    {"targetCardView", "T", targetCell},
    {"numberCardView", "NK", numberCell},
    {"colorCardView", "CK", colorCell},
};

inline constexpr std::size_t shortestViewName = 10;
inline constexpr std::size_t longestViewName = 18;
static_assert(std::ranges::all_of(views, [](const View& v) {
    return v.name.size() >= shortestViewName && v.name.size() <= longestViewName;
}));

// The six names differ in their first and fifth bytes.
inline constexpr SlotTable<std::size(views)> viewSlots({views[0].name, views[1].name, views[2].name,
                                                        views[3].name, views[4].name,
                                                        views[5].name},
                                                       0, 4, 5);

// The views by the slot of their names (viewSlots), each name as three overlapping words.
// Why: the words are one load from the slot, where going through the view and then its name
// costs two loads more, each waiting for the one before; and three word comparisons cost less
// than a library memcmp call for names this short.
struct SlotView {
    std::uint64_t head;   // the name's bytes from 0 on
    std::uint64_t middle; // from size / 2 - 4 on
    std::uint64_t tail;   // from size - 8 on
    std::uint8_t size;    // 255 in a slot of no view, which no text of fewer bytes can match
    std::int8_t view;     // -1 in a slot of no view
};

// Eight bytes of `name` from `at` on, as a load from memory reads them here.
constexpr std::uint64_t wordOf(std::string_view name, std::size_t at) {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(name[at + i]));
        word |= byte << (8 * (std::endian::native == std::endian::little ? i : 7 - i));
    }
    return word;
}

inline constexpr auto viewsBySlot = [] {
    std::array<SlotView, 32> table{};
    for (SlotView& s : table) {
        s = {0, 0, 0, 255, -1};
    }
    for (std::size_t v = 0; v < std::size(views); ++v) {
        const std::string_view name = views[v].name;
        const std::size_t n = name.size();
        table[viewSlots.slot(name.data())] = {wordOf(name, 0), wordOf(name, n / 2 - 4),
                                              wordOf(name, n - 8), static_cast<std::uint8_t>(n),
                                              static_cast<std::int8_t>(v)};
    }
    return table;
}();

// Whether the first s.size bytes at `p` are the name of the view of entry `s`; at least s.size
// bytes must be readable at `p`.
inline bool holdsName(const SlotView& s, const char* p) noexcept {
    const auto word = [](const char* at) {
        std::uint64_t w;
        std::memcpy(&w, at, sizeof w);
        return w;
    };
    const std::size_t n = s.size;
    return ((word(p) ^ s.head) | (word(p + n / 2 - 4) ^ s.middle) | (word(p + n - 8) ^ s.tail)) ==
           0;
}

// The view named exactly `name` (untrimmed), or -1.
inline int viewOf(std::string_view name) noexcept {
    if (name.size() < shortestViewName || name.size() > longestViewName) {
        return -1;
    }
    const SlotView& s = viewsBySlot[viewSlots.slot(name.data())];
    return s.size == name.size() && holdsName(s, name.data()) ? s.view : -1;
}

// The view whose name stands at the start of `rest`, followed by a separator (';' or ':') or the
// end: what the next sub-field is when it is exactly a view name. Or -1 (it may still be one,
// with blanks).
inline int leadingView(std::string_view rest) noexcept {
    if (rest.size() < shortestViewName) {
        return -1;
    }
    const SlotView& s = viewsBySlot[viewSlots.slot(rest.data())];
    const std::size_t n = s.size;
    if (rest.size() < n || !holdsName(s, rest.data())) {
        return -1;
    }
    return rest.size() == n || rest[n] == ';' || rest[n] == ':' ? s.view : -1;
}

} // namespace ruk::detail
