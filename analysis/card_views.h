// The card views of the logs, with their move codes and deal cells: the view named by a text,
// the move code of a move record's data and the deal cell of a deal record's view name. Pure
// functions on bytes; none of them touches the store, allocates or throws.
#pragma once

#include "analysis/deal_table.h"
#include "analysis/fields.h"
#include "analysis/slot_index.h"
#include "analysis/sub_fields.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk {

// A card view: its name in the logs, its move code and the deal cell of its cards.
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

// The view named exactly `name` (compared byte for byte, untrimmed), or null.
inline const View* viewNamed(std::string_view name) noexcept {
    for (const View& view : views) {
        if (name == view.name) {
            return &view;
        }
    }
    return nullptr;
}

namespace detail {

// The six names differ in their first and fifth bytes.
inline constexpr SlotIndex<std::size(views)> viewIndex({views[0].name, views[1].name, views[2].name,
                                                        views[3].name, views[4].name,
                                                        views[5].name},
                                                       0, 4);
// Names of 8 to 24 bytes are covered whole by three overlapping words (below).
inline constexpr std::size_t shortestViewName = 10;
static_assert(std::ranges::all_of(views, [](const View& v) {
    return v.name.size() >= shortestViewName && v.name.size() <= 24;
}));

// Eight bytes of `text` from `at` on, as one number (the bytes in memory order).
constexpr std::uint64_t wordAt(std::string_view text, std::size_t at) noexcept {
    std::uint64_t word = 0;
    for (std::size_t i = 0; i < 8; ++i) {
        const auto byte = static_cast<std::uint64_t>(static_cast<unsigned char>(text[at + i]));
        word |= byte << (8 * (std::endian::native == std::endian::little ? i : 7 - i));
    }
    return word;
}
inline std::uint64_t wordAt(const char* p) noexcept {
    std::uint64_t word;
    std::memcpy(&word, p, sizeof word);
    return word;
}

// The views by their slot in viewIndex, each with its name as three overlapping words (from its
// start, its middle and its end), which a text of the name's size is compared with in three steps
// (comparing texts of a size known only at run time costs a library call); no view in the other
// slots.
struct ViewSlot {
    const View* view = nullptr;
    std::size_t size = 0;
    std::uint64_t head = 0;
    std::uint64_t middle = 0;
    std::uint64_t tail = 0;
};
inline constexpr auto viewsBySlot = [] {
    std::array<ViewSlot, 32> table{};
    for (const View& v : views) {
        const std::string_view name = v.name;
        const std::size_t n = name.size();
        table[viewIndex.slot(name.data())] = {&v, n, wordAt(name, 0), wordAt(name, n / 2 - 4),
                                              wordAt(name, n - 8)};
    }
    return table;
}();

} // namespace detail

// The view whose name the next sub-field of `source` is, exactly, found without looking for
// where the sub-field ends: GetField would give that name, which trimming leaves as it is. Null
// for any other sub-field, which may still be a view name with blanks around it. A fast path for
// getMossa and buildmano: finding a sub-field's end takes a look at each of its bytes, and the
// usual one is a view name.
inline const View* nextViewExactly(const SubFields& source) noexcept {
    const std::string_view rest = source.rest();
    if (rest.size() < detail::shortestViewName) {
        return nullptr;
    }
    const char* const p = rest.data();
    const detail::ViewSlot& slot = detail::viewsBySlot[detail::viewIndex.slot(p)];
    const std::size_t n = slot.size;
    if (slot.view == nullptr || rest.size() < n ||
        ((detail::wordAt(p) ^ slot.head) | (detail::wordAt(p + n / 2 - 4) ^ slot.middle) |
         (detail::wordAt(p + n - 8) ^ slot.tail)) != 0) {
        return nullptr;
    }
    return rest.size() == n || rest[n] == ';' || rest[n] == ':' ? slot.view : nullptr;
}

// Short code of a card-view name: the name is trimmed and compared exactly, "N", "C", "U", "T",
// "NK" or "CK", and "?" for any name that is not one of the six views. Returns a view of a
// string literal, so the byte after the code is a readable NUL.
inline std::string_view getCardPos(std::string_view view) noexcept {
    const View* v = viewNamed(trim(view));
    return v != nullptr ? v->code : "?";
}

// Move code of a "PM" or "RM" record's data: getCardPos of its second sub-field (the third and
// the fourth are not used, so they are not read). Returns a view of a string literal, as
// getCardPos.
inline std::string_view getMossa(std::string_view data) noexcept {
    SubFields source = prepareSubFields(data);
    GetField(source);
    if (const View* v = nextViewExactly(source)) {
        return v->code;
    }
    return getCardPos(GetField(source));
}

// Deal-row cell of a "GC" record's view name, matched exactly and untrimmed; firstPlayerCell for
// any other name.
inline DealCell dealCellOf(std::string_view view) noexcept {
    const View* v = viewNamed(view);
    return v != nullptr ? v->cell : firstPlayerCell;
}

} // namespace ruk
