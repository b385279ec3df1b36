#include "report/report.h"

#include <array>

namespace ruk {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view separator = "   ";
// The order in which a deal row's cells are shown.
constexpr std::array<std::size_t, 7> dealOrder = {1, 5, 2, 3, 0, 4, 6};

const DealRow emptyRow{};
const std::string emptyText;

const DealRow& dealRowAt(const Store& store, std::size_t game) {
    return game < store.dealTable.size() ? store.dealTable[game] : emptyRow;
}

const std::string& moveAt(const Store& store, std::size_t game, std::size_t file) {
    if (game < store.moveTable.size() && file < store.moveTable[game].size()) {
        return store.moveTable[game][file];
    }
    return emptyText;
}

template <class Sink> void appendDealLine(const DealRow& row, Sink& out) {
    for (std::size_t i = 0; i < dealOrder.size(); ++i) {
        if (i > 0) {
            out += separator;
        }
        out += row[dealOrder[i]];
    }
}

// Counts bytes instead of storing them, so the report can be sized before it is written.
struct Counter {
    std::size_t size = 0;
    Counter& operator+=(std::string_view s) {
        size += s.size();
        return *this;
    }
};

template <class Sink> void writeReport(const Store& store, Sink& out) {
    if (store.gameCount < 2) {
        return;
    }
    const auto blocks = static_cast<std::size_t>(store.gameCount) - 1;
    const auto files = static_cast<std::size_t>(store.fileCount);
    for (std::size_t game = 0; game < blocks; ++game) {
        appendDealLine(dealRowAt(store, game), out);
        out += lineEnd;
        out += lineEnd;
        for (std::size_t file = 0; file < files; ++file) {
            out += moveAt(store, game, file);
            out += lineEnd;
        }
        out += lineEnd;
    }
}

} // namespace

void stampa(Output& out, std::string_view line) {
    out.append(line);
    out.append(lineEnd);
}

void stampafinale(const Store& store, Output& out) {
    Counter counter;
    writeReport(store, counter);
    out.reserve(out.size() + counter.size);
    writeReport(store, out);
}

std::string dealLine(const DealRow& row) {
    std::string line;
    appendDealLine(row, line);
    return line;
}

} // namespace ruk
