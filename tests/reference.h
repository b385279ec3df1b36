// The rules for taking a record apart, written as plainly as they are stated, on owned texts:
// the program's fast forms are checked against these.
#pragma once

#include "analysis/deal_table.h"

#include <string>
#include <string_view>

namespace ruk::reference {

inline std::string trim(std::string_view text) {
    std::size_t b = 0;
    std::size_t e = text.size();
    while (b < e && static_cast<unsigned char>(text[b]) <= 32) {
        ++b;
    }
    while (e > b && static_cast<unsigned char>(text[e - 1]) <= 32) {
        --e;
    }
    return std::string(text.substr(b, e - b));
}

// Splits off the leading field at the first ':'; without one, returns the whole source and
// leaves it as it was.
inline std::string GetField(std::string& source) {
    const std::size_t p = source.find(':');
    if (p == std::string::npos) {
        return source;
    }
    std::string field = source.substr(0, p);
    source.erase(0, p + 1);
    return field;
}

// Every ';' replaced by ':', and one ':' appended.
inline std::string prepareSubFields(std::string_view data) {
    std::string prepared(data);
    for (char& c : prepared) {
        if (c == ';') {
            c = ':';
        }
    }
    prepared += ':';
    return prepared;
}

struct View {
    const char* name;
    const char* code;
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

inline std::string getCardPos(std::string_view view) {
    const std::string name = trim(view);
    for (const View& v : views) {
        if (name == v.name) {
            return v.code;
        }
    }
    return "?";
}

// Four sub-fields taken, the second one used.
inline std::string getMossa(std::string_view data) {
    std::string source = prepareSubFields(data);
    GetField(source);
    const std::string second = GetField(source);
    GetField(source);
    GetField(source);
    return getCardPos(second);
}

// What a "GC" record's data deals: the card (first sub-field) and the cell of its view name
// (second sub-field, untrimmed, exact; cell 6 for any other name).
struct Deal {
    std::string card;
    DealCell cell;
};

inline Deal buildmano(std::string_view data) {
    std::string source = prepareSubFields(data);
    Deal deal{GetField(source), firstPlayerCell};
    const std::string view = GetField(source);
    for (const View& v : views) {
        if (view == v.name) {
            deal.cell = v.cell;
        }
    }
    return deal;
}

} // namespace ruk::reference
