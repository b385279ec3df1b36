#include "analysis/fields.h"

#include "analysis/store.h"

namespace ruk {

namespace {

struct View {
    std::string_view name;
    std::string_view code;
    std::size_t cell;
};

// The six card views, in the order they are matched.
constexpr View views[] = {
    {"downNumberCardView", "N", downNumberCell}, {"downColorCardView", "C", downColorCell},
    {"upCardView", "U", upCell},                 {"targetCardView", "T", targetCell},
    {"numberCardView", "NK", numberCell},        {"colorCardView", "CK", colorCell},
};

constexpr bool isBlank(char c) noexcept { return static_cast<unsigned char>(c) <= 32; }

} // namespace

std::string_view trim(std::string_view text) noexcept {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && isBlank(text[b])) {
        ++b;
    }
    while (e > b && isBlank(text[e - 1])) {
        --e;
    }
    return text.substr(b, e - b);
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
    // source is empty and every further call yields empty text.
    std::size_t pos = 0;
    for (int i = 0;; ++i) {
        if (pos > data.size()) {
            return {}; // past the appended ':': the source is empty
        }
        std::size_t end = data.find(';', pos);
        if (end == std::string_view::npos) {
            end = data.size(); // the appended ':'
        }
        if (i == index) {
            return data.substr(pos, end - pos);
        }
        pos = end + 1;
    }
}

std::string_view getCardPos(std::string_view view) noexcept {
    view = trim(view);
    for (const View& v : views) {
        if (view == v.name) {
            return v.code;
        }
    }
    return "?";
}

std::string_view getMossa(std::string_view data) noexcept { return getCardPos(subField(data, 1)); }

std::size_t dealCellOf(std::string_view view) noexcept {
    for (const View& v : views) {
        if (view == v.name) {
            return v.cell;
        }
    }
    return firstPlayerCell;
}

} // namespace ruk
