#include "analysis/fields.h"

#include "analysis/slot_table.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>

namespace ruk {

std::string_view GetField(std::string_view& source) noexcept {
    const std::size_t p = source.find(':');
    if (p == std::string_view::npos) {
        return source;
    }
    const std::string_view field = source.substr(0, p);
    source.remove_prefix(p + 1);
    return field;
}

Colons findColons(std::string_view line) noexcept {
    Colons colons;
    for (std::size_t i = 0; i < line.size() && colons.count < 4; ++i) {
        if (line[i] == ':') {
            colons.at[colons.count++] = i;
        }
    }
    return colons;
}

namespace {

struct View {
    std::string_view name;
    std::string_view code;
    DealCell cell;
};

// The six card views, with their move codes and deal cells.
constexpr View views[] = {
    {"downNumberCardView", "N", downNumberCell},
    {"downColorCardView", "C", downColorCell},
    {"upCardView", "U", upCell},
    {"targetCardView", "T", targetCell},
    {"numberCardView", "NK", numberCell},
    {"colorCardView", "CK", colorCell},
};

constexpr std::size_t shortestName = 10;
constexpr std::size_t longestName = 18;
static_assert(std::ranges::all_of(views, [](const View& v) {
    return v.name.size() >= shortestName && v.name.size() <= longestName;
}));

// The six names differ in their first and fifth bytes.
constexpr SlotTable<std::size(views)> viewSlots({views[0].name, views[1].name, views[2].name,
                                                 views[3].name, views[4].name, views[5].name},
                                                0, 4, 5);

// Equality of two byte runs of the same length from 8 to 24, as three overlapping 8-byte
// words; a library memcmp call costs more than the whole comparison for names this short.
bool sameName(const char* a, const char* b, std::size_t n) noexcept {
    const auto word = [](const char* p) {
        std::uint64_t w;
        std::memcpy(&w, p, sizeof w);
        return w;
    };
    return ((word(a) ^ word(b)) | (word(a + n / 2 - 4) ^ word(b + n / 2 - 4)) |
            (word(a + n - 8) ^ word(b + n - 8))) == 0;
}

// The view named exactly `name` (untrimmed), or -1.
int viewOf(std::string_view name) noexcept {
    if (name.size() < shortestName || name.size() > longestName) {
        return -1;
    }
    const int v = viewSlots.candidate(name.data());
    return v >= 0 && views[v].name.size() == name.size() &&
                   sameName(name.data(), views[v].name.data(), name.size())
               ? v
               : -1;
}

// The view whose name stands at the start of `rest`, followed by a separator or the end: what the
// next sub-field is when it is exactly a view name. Or -1 (it may still be one, with blanks).
int leadingView(std::string_view rest) noexcept {
    if (rest.size() < shortestName) {
        return -1;
    }
    const int v = viewSlots.candidate(rest.data());
    if (v < 0) {
        return -1;
    }
    const std::size_t n = views[v].name.size();
    return rest.size() >= n && sameName(rest.data(), views[v].name.data(), n) &&
                   (rest.size() == n || rest[n] == ';' || rest[n] == ':')
               ? v
               : -1;
}

} // namespace

std::string_view getCardPos(std::string_view view) noexcept {
    const int v = viewOf(trim(view));
    return v >= 0 ? views[v].code : "?";
}

std::string_view getMossa(std::string_view data) noexcept {
    // Of the four sub-fields only the second is used, so the reading stops there.
    SubFields source = prepareSubFields(data);
    GetField(source);
    // Why: the second sub-field is nearly always exactly a view name. Recognising the name where
    // it starts spares looking for where the sub-field ends, a search whose length follows no
    // pattern (the names are 10 to 18 bytes long).
    if (const int v = leadingView(source.rest()); v >= 0) {
        return views[v].code;
    }
    return getCardPos(GetField(source));
}

DealCell dealCellOf(std::string_view view) noexcept {
    const int v = viewOf(view);
    return v >= 0 ? views[v].cell : firstPlayerCell;
}

DealCell nextDealCell(SubFields& source) noexcept {
    // As in getMossa: the view name is recognised where it starts, nearly always.
    if (const int v = leadingView(source.rest()); v >= 0) {
        return views[v].cell;
    }
    return dealCellOf(GetField(source));
}

} // namespace ruk
