#include "report/report.h"

#include <array>
#include <cstring>

namespace ruk {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view separator = "   ";
// The order in which a deal row's cells are shown.
constexpr std::array<DealCell, 7> dealOrder = {
    downColorCell, colorCell, upCell, targetCell, downNumberCell, numberCell, firstPlayerCell,
};

// Counts bytes instead of storing them, so the report can be sized before it is written.
struct Counter {
    std::size_t size = 0;
    void add(std::string_view s) noexcept { size += s.size(); }
};

// Writes into a buffer already sized for the whole report: a plain copy per piece, without the
// capacity check of an append (a report has several pieces per line, millions of lines).
struct Writer {
    char* at;
    void add(std::string_view s) noexcept {
        if (!s.empty()) { // an empty view may have no address, which memcpy must not get
            std::memcpy(at, s.data(), s.size());
            at += s.size();
        }
    }
};

template <class Sink> void writeReport(const Store& store, Sink& out) {
    if (store.gameCount < 2) {
        return;
    }
    const auto blocks = static_cast<std::size_t>(store.gameCount) - 1;
    const auto files = static_cast<std::size_t>(store.fileCount);
    for (std::size_t game = 0; game < blocks; ++game) {
        for (std::size_t i = 0; i < dealOrder.size(); ++i) {
            if (i > 0) {
                out.add(separator);
            }
            out.add(store.dealTable.cell(game, dealOrder[i]));
        }
        out.add(lineEnd);
        out.add(lineEnd);
        for (std::size_t file = 0; file < files; ++file) {
            out.add(store.moveTable.cell(game, file));
            out.add(lineEnd);
        }
        out.add(lineEnd);
    }
}

} // namespace

void stampa(Output& out, std::string_view line) {
    out.reserve(out.size() + line.size() + lineEnd.size());
    out.append(line);
    out.append(lineEnd);
}

void stampafinale(const Store& store, Output& out) {
    Counter counter;
    writeReport(store, counter);
    const std::size_t start = out.size();
    out.resize(start + counter.size);
    Writer writer{out.data() + start};
    writeReport(store, writer);
}

} // namespace ruk
