// dealTable: the cards dealt in each game and the role that moved first in it.
#pragma once

#include "analysis/growing_array.h"
#include "analysis/inlining.h"
#include "analysis/text_arena.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>

namespace ruk {

// Cells of a deal row. Cells 0 to 5 hold one card view each, cell 6 the first player of the
// game (and any card whose view name is not recognised), cell 7 is never written.
enum DealCell : std::size_t {
    downNumberCell = 0,
    downColorCell = 1,
    upCell = 2,
    targetCell = 3,
    numberCell = 4,
    colorCell = 5,
    firstPlayerCell = 6,
    unusedCell = 7,
};

// One row per game, eight text cells per row, every cell empty until written. Rows exist up to
// the highest game written; the rows after them read as empty.
//
// Size: a row costs 4 bytes, 4 more up to the last row in which a card has been dealt (so none
// for a log of games without cards), and 24 more once a card has been dealt in it. A text of up to
// three bytes (a card such as "10C", a role) is held in its cell; a longer one is copied into
// the table's text blocks, where rewriting the cell with a text no longer reuses its bytes.
class DealTable {
public:
    // Rows written so far (those after read as empty).
    std::size_t rows() const noexcept { return players_.size(); }

    // The text of a cell; empty where nothing was written. The view is valid until the cell is
    // written again or the table is destroyed. Never throws.
    std::string_view cell(std::size_t game, DealCell cell) const noexcept;
    // Whether a cell was written, with an empty text or any other. Never throws.
    bool written(std::size_t game, DealCell cell) const noexcept;

    // Writes `text` into a cell (cell 0 to 6), creating the rows up to `game`.
    // Throws std::bad_alloc, or std::length_error past 2^30 texts longer than three bytes.
    // Inline for a short text into the last row: it runs for every deal record and every game.
    void set(std::size_t game, DealCell cell, std::string_view text) {
        Cell& c = cellFor(game, cell);
        if (text.size() <= inlineBytes) {
            c = held(text);
        } else {
            writeLong(c, text);
        }
    }

    // Writes into this table every cell that `later` wrote (the deal records and game ends of one
    // log read on its own, in a table of its own), over what this one holds; the cells `later`
    // did not write keep this table's text. `later` is left empty, keeping its memory (clear()).
    // Throws as set().
    void overlay(DealTable& later);

    // Empties the table, keeping the memory of its rows for the rows written next (the logs read
    // side by side reuse the tables merged, whose pages are already the process's).
    void clear() noexcept;

    // The bytes of the texts of cells 0 to 6 of rows 0 .. rows - 1 together.
    std::uint64_t bytesOfFirst(std::size_t rows) const noexcept { return bytesOfRows(0, rows); }
    // The same for rows first .. end - 1.
    std::uint64_t bytesOfRows(std::size_t first, std::size_t end) const noexcept;

    // The texts of cells 0 to 6 of a row, as cell() gives them.
    using RowTexts = std::array<std::string_view, 7>;
    // The same for a row whose texts are all three bytes or less: cell c's text is the first
    // sizes[c] of bytes[c], whose other bytes are not part of it, so that a report copies each in
    // one 4-byte move. When `cardless`, cells 0 to 5 are empty and only cell 6 is given: a row of
    // a game that dealt no card, whose line a report writes in one piece.
    struct ShortCells {
        char bytes[7][4];
        std::uint8_t sizes[7];
        bool cardless;
    };

    // Reads the rows' texts in order, from row `firstRow` (empty ones past the last row), without
    // looking each row up. Valid while the table is not changed or destroyed.
    class Reader;

    // Equal when every cell reads the same text (rows that one table lacks read as empty).
    friend bool operator==(const DealTable& a, const DealTable& b) noexcept;

private:
    // A cell: tag 0 never written; tag 1 to 4 a text of tag - 1 bytes held in `text`; tag 0x80
    // and above a longer text, longTexts_[(tag & 0x3f) << 24 | text as 24 bits].
    struct Cell {
        char text[3];
        std::uint8_t tag;
    };
    using Cards = std::array<Cell, 6>;
    struct LongText {
        std::uint64_t position; // in longBytes_
        std::uint64_t size;
        std::uint64_t capacity;
    };

    static constexpr std::size_t inlineBytes = 3;
    static constexpr std::uint8_t longTag = 0x80;
    // The size of the text of a cell that holds it (tag below longTag).
    static std::uint8_t shortSize(const Cell& cell) noexcept {
        return static_cast<std::uint8_t>(cell.tag - (cell.tag != 0 ? 1 : 0));
    }
    // A cell holding `text` of at most three bytes.
    static Cell held(std::string_view text) noexcept {
        // Byte by byte with no loop: the compiler turns a loop over the size into a memcpy call,
        // which costs more than the whole cell for three bytes.
        const std::size_t n = text.size();
        Cell cell{};
        cell.text[0] = n > 0 ? text[0] : '\0';
        cell.text[1] = n > 1 ? text[1] : '\0';
        cell.text[2] = n > 2 ? text[2] : '\0';
        cell.tag = static_cast<std::uint8_t>(n + 1);
        return cell;
    }
    static std::size_t longIndex(const Cell& cell) noexcept;
    std::string_view text(const Cell& cell) const noexcept;
    // A text longer than three bytes into `cell`.
    void writeLong(Cell& cell, std::string_view text);

    // The cell of row `game` to be written, the rows up to it and its cards created as needed.
    // Inline for the row written last, nearly always the one written: a log's records write a
    // game's cells one after the other. Throws std::bad_alloc, or std::length_error past 2^32
    // rows with cards.
    Cell& cellFor(std::size_t game, DealCell cell) {
        if (game == open_.game) {
            if (cell == firstPlayerCell) {
                return *open_.player;
            }
            if (open_.cards != nullptr) {
                return (*open_.cards)[cell];
            }
        } else if (cell == firstPlayerCell && game == rows()) {
            // A row begun by its game's end, as every row of a game that dealt no card: the
            // game's last cell, so the row is not made the open one.
            return players_.appendForOverwrite() = Cell{};
        }
        return openRow(game, cell);
    }
    // cellFor for a row that is not open or has no cards yet: makes it the open row.
    Cell& openRow(std::size_t game, DealCell cell);
    // 1 + the index in cards_ of the cells 0 to 5 of row `game`; 0 for a row that has none.
    std::uint32_t cardOf(std::size_t game) const noexcept {
        return game < cardsOf_.size() ? cardsOf_[game] : 0;
    }
    // Every cell of row `game` < rows() written.
    bool complete(std::size_t game) const noexcept;

    // Cell 6 of every row.
    GrowingArray<Cell> players_;
    // For each row up to the last one that has cards, cardOf() (rows past it have none).
    GrowingArray<std::uint32_t> cardsOf_;
    GrowingArray<Cards> cards_;
    GrowingArray<LongText> longTexts_;
    TextArena longBytes_;
    // The row that set() wrote last, and its cards (null while it has none): a game's cells are
    // written one after the other, and a row costs two look-ups to find (its row, then its cards).
    // The rows never move, so the pointers stay good until clear(); a move leaves the table moved
    // from with none.
    struct OpenRow {
        static constexpr std::size_t none = ~std::size_t{0};
        std::size_t game = none;
        Cell* player = nullptr;
        Cards* cards = nullptr;
        OpenRow() = default;
        OpenRow(std::size_t g, Cell* p, Cards* c) noexcept : game(g), player(p), cards(c) {}
        OpenRow(OpenRow&& other) noexcept { *this = std::move(other); }
        OpenRow& operator=(OpenRow&& other) noexcept {
            game = std::exchange(other.game, none);
            player = std::exchange(other.player, nullptr);
            cards = std::exchange(other.cards, nullptr);
            return *this;
        }
    };
    OpenRow open_;
};

class DealTable::Reader {
public:
    explicit Reader(const DealTable& table, std::size_t firstRow = 0) noexcept
        : table_(&table), players_(table.players_, firstRow), cardsOf_(table.cardsOf_, firstRow),
          left_(firstRow < table.rows() ? table.rows() - firstRow : 0),
          withCards_(firstRow < table.cardsOf_.size() ? table.cardsOf_.size() - firstRow : 0) {}

    // The next row's texts: into `cells` when each is three bytes or less (then true), otherwise
    // into `texts`. Inline for a row of no card, out of line for the others.
    bool next(ShortCells& cells, RowTexts& texts) noexcept {
        if (left_ != 0) {
            const Cell& player = players_.next();
            --left_;
            std::uint32_t card = 0;
            if (withCards_ != 0) {
                card = cardsOf_.next();
                --withCards_;
            }
            if (card == 0 && player.tag < longTag) {
                std::memcpy(cells.bytes[firstPlayerCell], &player, sizeof player);
                cells.sizes[firstPlayerCell] = shortSize(player);
                cells.cardless = true;
                return true;
            }
            return nextWithCards(*table_, player, card, cells, texts);
        }
        std::memset(&cells, 0, sizeof cells);
        cells.cardless = true;
        return true;
    }

private:
    // Static, so that the reader's own state never leaves the registers of a loop over rows.
    static bool nextWithCards(const DealTable& table, const Cell& player, std::uint32_t card,
                              ShortCells& cells, RowTexts& texts) noexcept;

    const DealTable* table_;
    GrowingArray<Cell>::Reader players_;
    GrowingArray<std::uint32_t>::Reader cardsOf_;
    std::size_t left_;
    std::size_t withCards_; // rows ahead that have their entry in cardsOf_
};

} // namespace ruk
