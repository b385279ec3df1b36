#include "report/report.h"

#include "analysis/run.h"

#include <array>
#include <cstring>
#include <vector>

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

// Gathers the pieces in a small buffer and appends it to the output when full. Why: a report
// has several pieces per line and millions of lines; appending each piece costs a capacity
// check and a library call, and sizing the output first and writing into it costs a pass that
// fills it with zeros, the first touch of every page of it. Here the output is reserved once
// and each of its pages is touched once, by a copy of a few kilobytes.
class Writer {
public:
    explicit Writer(Output& out) noexcept : out_(out) {}
    ~Writer() { flush(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void add(std::string_view s) noexcept {
        if (s.size() > sizeof buffer_ - used_) {
            flush();
            if (s.size() > sizeof buffer_) {
                out_.append(s); // fits: the output is reserved for the whole report
                return;
            }
        }
        if (!s.empty()) { // an empty view may have no address, which memcpy must not get
            std::memcpy(buffer_ + used_, s.data(), s.size());
            used_ += s.size();
        }
    }

private:
    void flush() noexcept {
        out_.append(buffer_, used_);
        used_ = 0;
    }

    Output& out_;
    std::size_t used_ = 0;
    char buffer_[16 * 1024];
};

template <class Sink> void writeReport(const Store& store, Sink& out) {
    if (store.gameCount < 2) {
        return;
    }
    const auto blocks = static_cast<std::size_t>(store.gameCount) - 1;
    const auto files = static_cast<std::size_t>(store.fileCount);
    // The tables are walked in order with readers, one per log for the moves: cheaper than
    // looking up each cell of millions.
    DealTable::Reader deals(store.dealTable);
    std::vector<TextList::Reader> moves;
    moves.reserve(files);
    for (std::size_t file = 0; file < files; ++file) {
        moves.push_back(store.moveTable.reader(file));
    }
    for (std::size_t game = 0; game < blocks; ++game) {
        const DealTable::RowTexts cells = deals.next();
        for (std::size_t i = 0; i < dealOrder.size(); ++i) {
            if (i > 0) {
                out.add(separator);
            }
            out.add(cells[dealOrder[i]]);
        }
        out.add(lineEnd);
        out.add(lineEnd);
        for (TextList::Reader& column : moves) {
            out.add(column.next());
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
    out.reserve(out.size() + counter.size);
    Writer writer(out);
    writeReport(store, writer);
}

Output reportOf(const std::vector<std::string>& paths) {
    Store store;
    readLogs(store, paths);
    Output report;
    stampafinale(store, report);
    return report;
}

} // namespace ruk
