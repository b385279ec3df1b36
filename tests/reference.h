// The rules for taking a record apart and interpreting it, written as plainly as they are
// stated, on owned texts: the program's fast forms are checked against these.
#pragma once

#include "analysis/deal_table.h"
#include "analysis/store.h"

#include <array>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::reference {

// The lines of a log's bytes by the line rules, read byte by byte: a line ends at LF, the CR of a
// CR LF and any other CR are dropped, byte 26 at a line's start ends the input and inside a line
// ends its text (the rest up to the LF is skipped), a last line without a line end counts.
inline std::vector<std::string> linesOf(std::string_view bytes) {
    std::vector<std::string> lines;
    std::size_t i = 0;
    while (i < bytes.size()) {
        if (bytes[i] == 26) {
            break;
        }
        std::string text;
        bool cut = false;
        while (i < bytes.size() && bytes[i] != '\n') {
            if (bytes[i] == 26) {
                cut = true;
            } else if (bytes[i] != '\r' && !cut) {
                text += bytes[i];
            }
            ++i;
        }
        ++i; // the LF, if any
        lines.push_back(text);
    }
    return lines;
}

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

// The four fields of a line: trimmed, then four GetField calls.
struct Fields {
    std::string first;
    std::string kind;
    std::string code;
    std::string data;
};

inline Fields fieldsOf(std::string_view line) {
    std::string source = trim(line);
    Fields f;
    f.first = GetField(source);
    f.kind = GetField(source);
    f.code = GetField(source);
    f.data = GetField(source);
    return f;
}

// The analysis store with growing tables of texts.
struct Analysis {
    std::string moveLine;
    int gameCount = 0;
    int fileCount = 0;
    bool firstMovePending = true;
    std::string firstPlayer = "CK";
    std::string logRole;
    Fields last;
    bool sawLine = false;
    std::vector<std::array<std::string, 8>> dealTable;
    std::vector<std::vector<std::string>> moveTable; // [file][game]

    std::array<std::string, 8>& dealRow(std::size_t game) {
        if (dealTable.size() <= game) {
            dealTable.resize(game + 1);
        }
        return dealTable[game];
    }
};

inline void buildmano(Analysis& a, std::string_view data) {
    const Deal deal = buildmano(data);
    a.dealRow(static_cast<std::size_t>(a.gameCount))[deal.cell] = deal.card;
}

inline void Parser(Analysis& a, std::string_view code, std::string_view data) {
    const std::string c = trim(code);
    if ((c == "PM" || c == "PP") && a.firstMovePending) {
        a.firstPlayer = a.logRole == "CK" ? "CK" : "NK";
        a.firstMovePending = false;
    }
    if ((c == "RM" || c == "RP") && a.firstMovePending) {
        a.firstPlayer = a.logRole == "CK" ? "NK" : "CK";
        a.firstMovePending = false;
    }
    if (c == "PM" || c == "RM") {
        a.moveLine += getMossa(data);
    } else if (c == "PP" || c == "RP") {
        a.moveLine += "P";
    } else if (c == "GM" || c == "GE" || c == "GP") {
        std::vector<std::string>& column = a.moveTable[static_cast<std::size_t>(a.fileCount)];
        if (column.size() <= static_cast<std::size_t>(a.gameCount)) {
            column.resize(static_cast<std::size_t>(a.gameCount) + 1);
        }
        column[static_cast<std::size_t>(a.gameCount)] = a.moveLine;
        a.moveLine.clear();
        a.dealRow(static_cast<std::size_t>(a.gameCount))[firstPlayerCell] = a.firstPlayer;
        a.firstMovePending = true;
        ++a.gameCount;
    } else if (c == "GC") {
        buildmano(a, data);
    }
}

inline void readLine(Analysis& a, std::string_view line) {
    a.last = fieldsOf(line);
    a.sawLine = true;
    if (a.last.kind == "TF") {
        a.logRole = a.last.code;
    }
    Parser(a, a.last.code, a.last.data);
}

// The role from the path, the per-log start values, the lines (already cut by the line rules),
// and the log's end.
inline void readLog(Analysis& a, std::string_view path, const std::vector<std::string>& lines) {
    std::string upper(path);
    for (char& ch : upper) {
        if (ch >= 'a' && ch <= 'z') {
            ch = static_cast<char>(ch - 'a' + 'A');
        }
    }
    if (upper.find("CK") != std::string::npos) {
        a.logRole = "CK";
    }
    if (upper.find("NK") != std::string::npos) {
        a.logRole = "NK";
    }
    if (a.logRole.empty()) {
        a.logRole = "CK";
    }
    a.gameCount = 0;
    a.moveLine.clear();
    // Turns after the last end record of the log before do not decide this log's first player.
    a.firstMovePending = true;
    if (a.moveTable.size() <= static_cast<std::size_t>(a.fileCount)) {
        a.moveTable.resize(static_cast<std::size_t>(a.fileCount) + 1);
    }
    for (const std::string& line : lines) {
        readLine(a, line);
    }
    ++a.fileCount;
}

// Whether `store` holds what `a` holds: every variable, and every cell of both tables (a cell
// that one lacks reads as empty). Returns the first difference, or empty.
inline std::string differenceFrom(const Store& store, const Analysis& a) {
    const auto text = [](std::string_view name, std::size_t row, std::size_t column) {
        return std::string(name) + "[" + std::to_string(row) + "][" + std::to_string(column) + "]";
    };
    if (store.moveLine.view() != a.moveLine) {
        return "moveLine";
    }
    if (store.gameCount != a.gameCount || store.fileCount != a.fileCount) {
        return "gameCount or fileCount";
    }
    if (store.firstMovePending != a.firstMovePending || store.firstPlayer != a.firstPlayer) {
        return "firstMovePending or firstPlayer";
    }
    if (store.logRole != a.logRole) {
        return "logRole";
    }
    if (a.sawLine && (store.firstField != a.last.first || store.kindField != a.last.kind ||
                      store.codeField != a.last.code || store.dataField != a.last.data)) {
        return "the last line's fields";
    }
    const std::size_t rows = std::max(store.dealTable.rows(), a.dealTable.size());
    for (std::size_t row = 0; row < rows; ++row) {
        for (std::size_t c = 0; c < 8; ++c) {
            const std::string expected = row < a.dealTable.size() ? a.dealTable[row][c] : "";
            if (store.dealTable.cell(row, static_cast<DealCell>(c)) != expected) {
                return text("dealTable", row, c);
            }
        }
    }
    const std::size_t files = std::max(store.moveTable.files(), a.moveTable.size());
    for (std::size_t file = 0; file < files; ++file) {
        const std::size_t games = std::max(
            store.moveTable.games(file), file < a.moveTable.size() ? a.moveTable[file].size() : 0);
        for (std::size_t game = 0; game < games; ++game) {
            const std::string expected =
                file < a.moveTable.size() && game < a.moveTable[file].size()
                    ? a.moveTable[file][game]
                    : "";
            if (store.moveTable.cell(game, file) != expected) {
                return text("moveTable", game, file);
            }
        }
    }
    return {};
}

} // namespace ruk::reference
