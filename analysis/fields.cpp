#include "analysis/fields.h"

#include "analysis/store.h"

#include <cstdint>
#include <cstring>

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

static_assert(views[0].name.size() == 18 && views[1].name.size() == 17 &&
                  views[2].name.size() == 10 && views[3].name.size() == 14 &&
                  views[4].name.size() == 14 && views[5].name.size() == 13,
              "getCardPos picks its candidates by length");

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
    return word(a) == word(b) && word(a + n / 2 - 4) == word(b + n / 2 - 4) &&
           word(a + n - 8) == word(b + n - 8);
}

std::string_view codeIf(std::string_view view, const View& v) noexcept {
    return sameName(view.data(), v.name.data(), v.name.size()) ? v.code : "?";
}

} // namespace

std::string_view getCardPos(std::string_view view) noexcept {
    view = trim(view);
    // The six names differ in length but for two, so the length picks at most two candidates.
    switch (view.size()) {
    case 18:
        return codeIf(view, views[0]);
    case 17:
        return codeIf(view, views[1]);
    case 10:
        return codeIf(view, views[2]);
    case 14:
        return sameName(view.data(), views[3].name.data(), 14) ? views[3].code
                                                               : codeIf(view, views[4]);
    case 13:
        return codeIf(view, views[5]);
    default:
        return "?";
    }
}

std::string_view getMossa(std::string_view data) noexcept {
    // The second sub-field: from after the first ';' to the next one (or the end); none when
    // the data holds no ';'.
    const char* p = data.data();
    const char* const end = p + data.size();
    while (p < end && *p != ';') {
        ++p;
    }
    if (p == end) {
        return "?";
    }
    const char* const from = ++p;
    while (p < end && *p != ';') {
        ++p;
    }
    return getCardPos(std::string_view(from, static_cast<std::size_t>(p - from)));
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
