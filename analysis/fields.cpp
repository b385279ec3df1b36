#include "analysis/fields.h"

#include "analysis/store.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <iterator>

namespace ruk {

namespace {

struct View {
    std::string_view name;
    std::string_view code;
    std::size_t cell;
};

// The six card views, in the order they are matched.
constexpr View views[] = {
    {"downNumberCardView", "N", downNumberCell},
    {"downColorCardView", "C", downColorCell},
    {"upCardView", "U", upCell},
    {"targetCardView", "T", targetCell},
    {"numberCardView", "NK", numberCell},
    {"colorCardView", "CK", colorCell},
};

} // namespace

Colons findColons(std::string_view line) noexcept {
    Colons colons;
    for (std::size_t i = 0; i < line.size() && colons.count < 4; ++i) {
        if (line[i] == ':') {
            colons.at[colons.count++] = i;
        }
    }
    return colons;
}

Record splitRecord(std::string_view line, const Colons& colons) noexcept {
    // Colons are above 32, so trimming never removes one: the marks stay valid in the trimmed
    // line, and only the first and the last field are shortened by it.
    const std::string_view trimmed = trim(line);
    const char* const begin = trimmed.data();
    const char* const end = begin + trimmed.size();
    const auto at = [&line, &colons](int i) { return line.data() + colons.at[i]; };
    const auto piece = [](const char* from, const char* to) {
        return std::string_view(from, static_cast<std::size_t>(to - from));
    };
    switch (colons.count) {
    case 0:
        return {trimmed, trimmed, trimmed, trimmed};
    case 1: {
        const std::string_view rest = piece(at(0) + 1, end);
        return {piece(begin, at(0)), rest, rest, rest};
    }
    case 2: {
        const std::string_view rest = piece(at(1) + 1, end);
        return {piece(begin, at(0)), piece(at(0) + 1, at(1)), rest, rest};
    }
    case 3:
        return {piece(begin, at(0)), piece(at(0) + 1, at(1)), piece(at(1) + 1, at(2)),
                piece(at(2) + 1, end)};
    default:
        return {piece(begin, at(0)), piece(at(0) + 1, at(1)), piece(at(1) + 1, at(2)),
                piece(at(2) + 1, at(3))};
    }
}

std::string_view GetField(std::string_view& source) noexcept {
    const std::size_t p = source.find(':');
    if (p == std::string_view::npos) {
        return source;
    }
    const std::string_view field = source.substr(0, p);
    source.remove_prefix(p + 1);
    return field;
}

std::string GetField(std::string& source) {
    std::string_view view = source;
    std::string field(GetField(view));
    if (view.size() != source.size()) {
        source.erase(0, source.size() - view.size());
    }
    return field;
}

std::string prepareSubFields(std::string_view data) {
    std::string prepared(data);
    for (char& c : prepared) {
        if (c == ';') {
            c = ':';
        }
    }
    prepared += ':';
    return prepared;
}

std::string_view subField(std::string_view data, int index) noexcept {
    // The prepared text is data with ';' read as ':' plus one final ':'; data itself has no ':'.
    // Walking it: each call takes the text up to the next separator; after the final one the
    // source is empty and every further call yields empty text. Plain loops, not find(): the
    // data of a record is a few bytes long, shorter than a library call's set-up.
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        if (pos > data.size()) {
            return {}; // past the appended ':': the source is empty
        }
        std::size_t end = pos;
        while (end < data.size() && data[end] != ';') {
            ++end;
        }
        if (i == index) {
            return data.substr(pos, end - pos);
        }
        pos = end + 1;
    }
}

namespace {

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

// The one view a name can be, from its first and fifth bytes (the six names differ there),
// found with a table instead of a chain of tests: the views of a game's moves follow no pattern,
// so a test on the name's length or letters would be mispredicted on most moves.
constexpr std::size_t slotOf(char first, char fifth) noexcept {
    return (static_cast<std::size_t>(first) * 5 + static_cast<std::size_t>(fifth)) & 31;
}

struct ViewSlots {
    std::int8_t slot[32];
    constexpr ViewSlots() : slot{} {
        for (std::int8_t& s : slot) {
            s = -1;
        }
        for (std::size_t i = 0; i < std::size(views); ++i) {
            slot[slotOf(views[i].name[0], views[i].name[4])] = static_cast<std::int8_t>(i);
        }
    }
};
constexpr ViewSlots viewSlots;

static_assert([] {
    for (std::size_t i = 0; i < std::size(views); ++i) {
        if (viewSlots.slot[slotOf(views[i].name[0], views[i].name[4])] != static_cast<int>(i)) {
            return false; // two views share a slot
        }
    }
    return true;
}());

constexpr std::size_t shortestName = 10;
constexpr std::size_t longestName = 18;
static_assert(std::ranges::all_of(views, [](const View& v) {
    return v.name.size() >= shortestName && v.name.size() <= longestName;
}));

// The view whose name is the first `length` bytes at p, or -1 (at least shortestName bytes
// must be readable at p).
int viewNamed(const char* p, std::size_t length) noexcept {
    const int guess = viewSlots.slot[slotOf(p[0], p[4])];
    return guess >= 0 && views[guess].name.size() == length &&
                   sameName(p, views[guess].name.data(), length)
               ? guess
               : -1;
}

} // namespace

std::string_view getCardPos(std::string_view view) noexcept {
    view = trim(view);
    if (view.size() < shortestName || view.size() > longestName) {
        return "?";
    }
    const int v = viewNamed(view.data(), view.size());
    return v >= 0 ? views[v].code : "?";
}

namespace {

// The first ';' in [p, end), or end. Eight bytes at a time where eight remain: a record's
// sub-fields are short and of varying length, and a byte loop's exit is mispredicted on most.
const char* findSemicolon(const char* p, const char* end) noexcept {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t ones = 0x0101010101010101u;
        constexpr std::uint64_t highs = 0x8080808080808080u;
        while (end - p >= 8) {
            std::uint64_t w;
            std::memcpy(&w, p, sizeof w);
            w ^= ones * ';';
            // The lowest set high bit marks the first zero byte, i.e. the first ';'.
            const std::uint64_t zero = (w - ones) & ~w & highs;
            if (zero != 0) {
                return p + std::countr_zero(zero) / 8;
            }
            p += 8;
        }
    }
    while (p < end && *p != ';') {
        ++p;
    }
    return p;
}

// The view whose name stands exactly at p and is followed by ';' or by the end (rest bytes
// remain), or -1: the usual second sub-field, recognised without looking for its end.
int viewAt(const char* p, std::size_t rest) noexcept {
    if (rest < shortestName) {
        return -1;
    }
    const int guess = viewSlots.slot[slotOf(p[0], p[4])];
    if (guess < 0) {
        return -1;
    }
    const std::size_t n = views[guess].name.size();
    return rest >= n && sameName(p, views[guess].name.data(), n) && (rest == n || p[n] == ';')
               ? guess
               : -1;
}

} // namespace

std::string_view getMossa(std::string_view data) noexcept {
    // The second sub-field: from after the first ';' to the next one (or the end); none when
    // the data holds no ';'.
    const char* const end = data.data() + data.size();
    const char* p = findSemicolon(data.data(), end);
    if (p == end) {
        return "?";
    }
    ++p;
    const int view = viewAt(p, static_cast<std::size_t>(end - p));
    if (view >= 0) {
        return views[view].code;
    }
    const char* const to = findSemicolon(p, end);
    return getCardPos(std::string_view(p, static_cast<std::size_t>(to - p)));
}

DealCard dealCardOf(std::string_view data) noexcept {
    const char* const end = data.data() + data.size();
    const char* p = findSemicolon(data.data(), end);
    const std::string_view card(data.data(), static_cast<std::size_t>(p - data.data()));
    if (p == end) {
        return {card, firstPlayerCell}; // no second sub-field: an empty view name
    }
    ++p;
    const int view = viewAt(p, static_cast<std::size_t>(end - p));
    if (view >= 0) {
        return {card, views[view].cell};
    }
    const char* const to = findSemicolon(p, end);
    return {card, dealCellOf(std::string_view(p, static_cast<std::size_t>(to - p)))};
}

std::size_t dealCellOf(std::string_view view) noexcept {
    for (const View& v : views) {
        if (view == v.name) {
            return v.cell;
        }
    }
    return firstPlayerCell;
}

} // namespace ruk
