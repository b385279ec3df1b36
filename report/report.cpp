#include "report/report.h"

#include "analysis/inlining.h"
#include "analysis/run.h"
#include "analysis/short_copy.h"
#include "platform/processors.h"

#include <algorithm>
#include <array>
#include <cassert>
#include <cstring>
#include <exception>
#include <memory>
#include <system_error>
#include <thread>
#include <vector>

namespace ruk {

namespace {

constexpr std::string_view lineEnd = "\r\n";
constexpr std::string_view separator = dealSeparator;

// From this many bytes of blocks without their texts on, a report is written in two halves at
// once where there is a second processor; below it, starting threads costs more than it saves.
constexpr std::size_t inHalvesFrom = std::size_t{1} << 20;

// The bytes of a block apart from its texts: the deal line's separators and line end, the empty
// line after it, a line end per move line and the empty line that ends the block.
std::size_t fixedBytes(const Store& store) noexcept {
    const auto files = static_cast<std::size_t>(store.fileCount);
    return (dealOrder.size() - 1) * separator.size() + (3 + files) * lineEnd.size();
}

// The bytes of the blocks of games 0 .. games - 1, whose deal rows hold `dealBytes` together.
std::uint64_t bytesOfBlocks(const Store& store, std::size_t games, std::uint64_t dealBytes) {
    std::uint64_t size = games * fixedBytes(store) + dealBytes;
    for (std::size_t file = 0; file < static_cast<std::size_t>(store.fileCount); ++file) {
        size += store.moveTable.bytesOfFirst(file, games);
    }
    return size;
}

// Writes the pieces of a report straight into memory that has room for them all.
class Writer {
public:
    // Into the `size` bytes at `to`, which the pieces fill exactly.
    Writer(char* to, std::size_t size) noexcept : at_(to), end_(to + size) {}
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    void add(std::string_view s) noexcept {
        copyShort(at_, s.data(), s.size());
        at_ += s.size();
    }
    // add(s), then add(lineEnd).
    void addLine(std::string_view s) noexcept {
        copyShort(at_, s.data(), s.size());
        std::memcpy(at_ + s.size(), lineEnd.data(), lineEnd.size());
        at_ += s.size() + lineEnd.size();
    }
    // addLine(s) for a text of a TextList (from TextList::Reader::next).
    void addListedLine(std::string_view s) noexcept {
        // A move line of up to 30 bytes in two 16-byte moves, whatever its size (copyShort
        // branches on the size, which changes from line to line); the pieces after it write over
        // the bytes past it, as they fill the room to its end.
        constexpr std::size_t wide = 32;
        static_assert(TextArena::readableFromStart >= wide);
        if (s.empty()) { // a log that made no move in the game, or did not reach it
            std::memcpy(at_, lineEnd.data(), lineEnd.size());
            at_ += lineEnd.size();
        } else if (s.size() <= wide - lineEnd.size() &&
                   static_cast<std::size_t>(end_ - at_) >= wide) {
            std::memcpy(at_, s.data(), wide / 2);
            std::memcpy(at_ + wide / 2, s.data() + wide / 2, wide / 2);
            std::memcpy(at_ + s.size(), lineEnd.data(), lineEnd.size());
            at_ += s.size() + lineEnd.size();
        } else {
            addLine(s);
        }
    }
    // Where the next piece goes, to be written directly and then kept with commit(). Bytes
    // written past what is kept must be written over by later pieces of the same block.
    char* room() const noexcept { return at_; }
    void commit(char* end) noexcept { at_ = end; }

private:
    char* at_;
    char* const end_;
};

// The move lines' readers of a report, one per log; a class of its own for one log, whose reader
// held by value, not in a vector, keeps its state in registers across a block.
class OneColumn {
public:
    OneColumn(const Store& store, std::size_t first) noexcept
        : reader_(store.moveTable.reader(0, first)) {}
    template <class F> void forEach(F&& f) noexcept { f(reader_); }

private:
    TextList::Reader reader_;
};

class Columns {
public:
    Columns(const Store& store, std::size_t first) {
        const auto files = static_cast<std::size_t>(store.fileCount);
        readers_.reserve(files);
        for (std::size_t file = 0; file < files; ++file) {
            readers_.push_back(store.moveTable.reader(file, first));
        }
    }
    template <class F> void forEach(F&& f) noexcept {
        for (TextList::Reader& reader : readers_) {
            f(reader);
        }
    }

private:
    std::vector<TextList::Reader> readers_;
};

// The separators of the six empty cards of a deal line of no card, before its first player.
static_assert(dealOrder.back() == firstPlayerCell);
constexpr std::size_t blanks = (dealOrder.size() - 1) * separator.size();

// The texts of a deal row, read into the same place for every row (texts made afresh for each row
// would be zeroed first).
struct DealTexts {
    DealTable::ShortCells shortCells;
    DealTable::RowTexts cells;
};

// Writes the next row of `deals` as a deal line, and the empty line after it, read through
// `texts`. Inline, so that the writer's position stays in a register of the block loop.
RUK_FORCE_INLINE void writeDealLine(DealTable::Reader& deals, DealTexts& texts,
                                    Writer& out) noexcept {
    DealTable::ShortCells& shortCells = texts.shortCells;
    const DealTable::RowTexts& cells = texts.cells;
    const bool isShort = deals.next(shortCells, texts.cells);
    if (isShort && shortCells.cardless) {
        // A game that dealt no card: the separators of six empty cells, then the first player,
        // in three moves.
        char* p = out.room();
        std::memcpy(p, "                  ", blanks);
        std::memcpy(p + blanks, shortCells.bytes[firstPlayerCell], 4);
        p += blanks + shortCells.sizes[firstPlayerCell];
        std::memcpy(p, "\r\n\r\n", 2 * lineEnd.size());
        out.commit(p + 2 * lineEnd.size());
    } else if (isShort) {
        // Straight into the output, each card in one 4-byte move whose byte past the card the
        // next move overwrites, where fifteen pieces added one by one have a check each.
        char* p = out.room();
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
}

// Writes the blocks of games first .. end - 1 into the `size` bytes at `to`, which they fill
// exactly, through `columns` (from game `first`). Returns the end of what it wrote.
template <class MoveColumns>
char* writeBlocks(const Store& store, std::size_t first, std::size_t end, MoveColumns& columns,
                  char* to, std::size_t size) noexcept {
    // An object of this function's own, so that its position can stay in a register.
    Writer out(to, size);
    // The rows are walked in order with a reader: cheaper than looking up each of millions.
    DealTable::Reader deals(store.dealTable, first);
    DealTexts texts;
    for (std::size_t game = first; game < end; ++game) {
        writeDealLine(deals, texts, out);
        columns.forEach([&out](TextList::Reader& column) { out.addListedLine(column.next()); });
        out.add(lineEnd);
    }
    return out.room();
}

// Runs `here` on this thread and `beside` on another one, and returns once both are done; runs
// them in turn when no thread can be started. Neither may throw.
template <class Here, class Beside> void runSideBySide(const Here& here, const Beside& beside) {
    std::thread thread;
    try {
        thread = std::thread(beside);
    } catch (const std::system_error&) {
        here();
        beside();
        return;
    }
    here();
    thread.join();
}

// Writes the blocks of games first .. end - 1 into the `size` bytes at `to`, fresh memory that
// holds exactly them. Throws std::bad_alloc only.
void writeBlocksAt(const Store& store, std::size_t first, std::size_t end, char* to,
                   std::size_t size) {
    [[maybe_unused]] char* written;
    if (store.fileCount == 1) {
        OneColumn column(store, first);
        written = writeBlocks(store, first, end, column, to, size);
    } else {
        Columns columns(store, first);
        written = writeBlocks(store, first, end, columns, to, size);
    }
    assert(written == to + size);
}

// The report of `blocks` games: the first half of them written on this thread, the second on
// another one meanwhile, each into its own part of the output. Throws std::bad_alloc only; `out`
// is unchanged then.
void writeInHalves(const Store& store, std::size_t blocks, Output& out) {
    const std::size_t before = out.size();
    const std::size_t half = blocks / 2;
    std::uint64_t headDeals = 0;
    std::uint64_t tailDeals = 0;
    runSideBySide([&] { headDeals = store.dealTable.bytesOfRows(0, half); },
                  [&] { tailDeals = store.dealTable.bytesOfRows(half, blocks); });
    const auto head = static_cast<std::size_t>(bytesOfBlocks(store, half, headDeals));
    const auto size = static_cast<std::size_t>(bytesOfBlocks(store, blocks, headDeals + tailDeals));
    out.reserve(before + size);
    char* const to = out.data() + before;
    std::exception_ptr failed[2];
    const auto write = [&store, &failed, to](int part, std::size_t first, std::size_t end,
                                             std::size_t from, std::size_t bytes) noexcept {
        try {
            writeBlocksAt(store, first, end, to + from, bytes);
        } catch (...) {
            failed[part] = std::current_exception();
        }
    };
    runSideBySide([&] { write(0, 0, half, 0, head); },
                  [&] { write(1, half, blocks, head, size - head); });
    for (const std::exception_ptr& error : failed) {
        if (error) {
            std::rethrow_exception(error);
        }
    }
    out.setSize(before + size);
}

} // namespace

void stampa(Output& out, std::string_view line) {
    // Room for both first, so that a line is never added without its end; grown as append
    // grows it, so that adding line after line costs a copy of the output now and then only.
    const std::size_t needed = out.size() + line.size() + lineEnd.size();
    if (needed > out.capacity()) {
        out.reserve(std::max(needed, 2 * out.capacity()));
    }
    out.append(line);
    out.append(lineEnd);
}

void stampafinale(const Store& store, Output& out) {
    const std::size_t blocks = reportedGames(static_cast<std::size_t>(store.gameCount));
    detail::stampafinale(store, out,
                         blocks * fixedBytes(store) >= inHalvesFrom &&
                             platform::processorsAvailable() > 1);
}

void detail::stampafinale(const Store& store, Output& out, bool inHalves) {
    const std::size_t blocks = reportedGames(static_cast<std::size_t>(store.gameCount));
    if (blocks == 0) {
        return;
    }
    if (inHalves) {
        writeInHalves(store, blocks, out);
        return;
    }
    const std::size_t before = out.size();
    const auto size = static_cast<std::size_t>(
        bytesOfBlocks(store, blocks, store.dealTable.bytesOfFirst(blocks)));
    out.reserve(before + size);
    writeBlocksAt(store, 0, blocks, out.data() + before, size);
    out.setSize(before + size);
}

Output reportOf(const std::vector<std::string>& paths, const ReadControl* control) {
    Store store;
    readLogs(store, paths, control);
    Output report;
    if (control != nullptr && control->background) {
        detail::stampafinale(store, report, false); // no thread of normal priority beside it
    } else {
        stampafinale(store, report);
    }
    return report;
}

} // namespace ruk
