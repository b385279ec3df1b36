#include "report/report.h"

#include "analysis/run.h"
#include "analysis/short_copy.h"
#include "report/page_backer.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <memory>
#include <vector>

namespace ruk {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view separator = "   ";
// The order in which a deal row's cells are shown.
constexpr std::array<DealCell, 7> dealOrder = {
    downColorCell, colorCell, upCell, targetCell, downNumberCell, numberCell, firstPlayerCell,
};

// The size of the report of `store`, from the sizes of the tables' texts, so that the output is
// grown once before the report is written.
std::size_t reportSize(const Store& store) {
    if (store.gameCount < 2) {
        return 0;
    }
    const auto blocks = static_cast<std::size_t>(store.gameCount) - 1;
    const auto files = static_cast<std::size_t>(store.fileCount);
    // Per block: the deal line's separators and line end, the empty line after it, a line end
    // per move line and the empty line that ends the block.
    const std::size_t fixed =
        (dealOrder.size() - 1) * separator.size() + (3 + files) * lineEnd.size();
    std::uint64_t size = blocks * fixed + store.dealTable.bytesOfFirst(blocks);
    for (std::size_t file = 0; file < files; ++file) {
        size += store.moveTable.bytesOfFirst(file, blocks);
    }
    return static_cast<std::size_t>(size);
}

// Gathers the pieces in a buffer and hands it to `flush` when full. Why: a report has several
// pieces per line and millions of lines; appending each piece costs a capacity check and a library
// call, and sizing the output first and writing into it costs a pass that fills it with zeros, the
// first touch of every page of it. Here the output is reserved once and each of its pages is
// touched once, by a copy of a few kilobytes.
template <class Flush> class Writer {
public:
    explicit Writer(const Flush& flush) noexcept : flush_(flush) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Throws what flush throws.
    void add(std::string_view s) {
        if (s.size() > sizeof buffer_ - used_) {
            finish();
            if (s.size() > sizeof buffer_) {
                flush_(s);
                return;
            }
        }
        copy(buffer_ + used_, s);
        used_ += s.size();
    }

    // add(s), then add(lineEnd), in one step. Throws what flush throws.
    void addLine(std::string_view s) {
        if (s.size() + lineEnd.size() > sizeof buffer_ - used_) {
            add(s);
            add(lineEnd);
            return;
        }
        char* const to = buffer_ + used_;
        copy(to, s);
        std::memcpy(to + s.size(), lineEnd.data(), lineEnd.size());
        used_ += s.size() + lineEnd.size();
    }

    // Room for `n` bytes (at most the buffer's size) at the end of the buffer, to be written
    // directly and then kept with commit(). Throws what flush throws.
    char* room(std::size_t n) {
        if (n > sizeof buffer_ - used_) {
            finish();
        }
        return buffer_ + used_;
    }
    void commit(const char* end) noexcept { used_ = static_cast<std::size_t>(end - buffer_); }

    // Hands out what the buffer still holds. Throws what flush throws.
    void finish() {
        if (used_ > 0) {
            flush_(std::string_view(buffer_, used_));
            used_ = 0;
        }
    }

private:
    static void copy(char* to, std::string_view s) noexcept { copyShort(to, s.data(), s.size()); }

    const Flush& flush_;
    std::size_t used_ = 0;
    char buffer_[64 * 1024];
};

template <class Flush> void writeBlocks(const Store& store, Writer<Flush>& out) {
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
    // A deal line whose cards are all of three bytes or less (as cards are), with the line end
    // and the empty line after it.
    constexpr std::size_t shortCell = 3;
    constexpr std::size_t shortDealLine = dealOrder.size() * shortCell +
                                          (dealOrder.size() - 1) * separator.size() +
                                          2 * lineEnd.size();
    DealTable::ShortCells shortCells;
    DealTable::RowTexts cells;
    for (std::size_t game = 0; game < blocks; ++game) {
        const bool isShort = deals.next(shortCells, cells);
        if (isShort && shortCells.cardless) {
            // A game that dealt no card: the separators of six empty cells, then the first
            // player, in three moves.
            static_assert(dealOrder.back() == firstPlayerCell);
            constexpr std::size_t blanks = (dealOrder.size() - 1) * separator.size();
            char* p = out.room(shortDealLine);
            std::memcpy(p, "                  ", blanks);
            std::memcpy(p + blanks, shortCells.bytes[firstPlayerCell], 4);
            p += blanks + shortCells.sizes[firstPlayerCell];
            std::memcpy(p, "\r\n\r\n", 2 * lineEnd.size());
            out.commit(p + 2 * lineEnd.size());
        } else if (isShort) {
            // Why: written straight into the buffer, each card in one 4-byte move whose byte past
            // the card the next move overwrites, the line costs a fraction of fifteen pieces added
            // one by one, each with its own checks.
            char* p = out.room(shortDealLine);
            for (std::size_t i = 0; i < dealOrder.size(); ++i) {
                std::memcpy(p, shortCells.bytes[dealOrder[i]], 4);
                p += shortCells.sizes[dealOrder[i]];
                if (i + 1 < dealOrder.size()) {
                    std::memcpy(p, "    ", 4); // the separator, and a byte overwritten next
                    p += separator.size();
                }
            }
            std::memcpy(p, "\r\n\r\n", 2 * lineEnd.size());
            out.commit(p + 2 * lineEnd.size());
        } else {
            for (std::size_t i = 0; i < dealOrder.size(); ++i) {
                if (i > 0) {
                    out.add(separator);
                }
                out.add(cells[dealOrder[i]]);
            }
            out.add(lineEnd);
            out.add(lineEnd);
        }
        for (TextList::Reader& column : moves) {
            out.addLine(column.next());
        }
        out.add(lineEnd);
    }
    out.finish();
}

} // namespace

void stampa(Output& out, std::string_view line) {
    out.reserve(out.size() + line.size() + lineEnd.size());
    out.append(line);
    out.append(lineEnd);
}

void stampafinale(const Store& store, Output& out) {
    const std::size_t size = reportSize(store);
    const std::size_t before = out.size();
    out.reserve(before + size);
    // A report can be larger than its logs (twice their size for games of end records only),
    // and the first writes to its fresh pages cost as much as the writing itself.
    PageBacker backer(out.data() + before, size);
    // Within the capacity reserved: appending never throws.
    const auto append = [&out, &backer, before](std::string_view piece) noexcept {
        out.append(piece);
        backer.reached(out.size() - before);
    };
    const auto writer = std::make_unique<Writer<decltype(append)>>(append);
    writeBlocks(store, *writer);
    assert(out.size() == before + size);
}

Output reportOf(const std::vector<std::string>& paths) {
    Store store;
    readLogs(store, paths);
    Output report;
    stampafinale(store, report);
    return report;
}

} // namespace ruk
