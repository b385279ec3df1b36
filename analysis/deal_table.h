// dealTable: the cards dealt in each game and the role that moved first in it.
#pragma once

#include "analysis/growing_array.h"
#include "analysis/inlining.h"
#include "analysis/text_arena.h"

#include <algorithm>
#include <array>
#include <bit>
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

    // The texts of cells 0 to 6 of a row at once, as cell() gives them; cheaper than seven calls.
    using RowTexts = std::array<std::string_view, 7>;
    RowTexts texts(std::size_t game) const noexcept;

    // The bytes of the texts of cells 0 to 6 of rows 0 .. rows - 1 together.
    std::uint64_t bytesOfFirst(std::size_t rows) const noexcept { return bytesOfRows(0, rows); }
    // The same for rows first .. end - 1.
    std::uint64_t bytesOfRows(std::size_t first, std::size_t end) const noexcept;

    // Reads the rows' texts in order, from row 0: see Reader below.
    class Reader;

    // The texts of cells 0 to 6 of a row whose texts are all three bytes or less: cell c's text
    // is the first sizes[c] of bytes[c], whose other bytes are not part of it. Why: a report
    // copies each in one 4-byte move, with no view made of it. When `cardless`, cells 0 to 5 are
    // empty and only cell 6 is given: a row of a game that dealt no card, whose line a report
    // writes in one piece.
    struct ShortCells {
        char bytes[7][4];
        std::uint8_t sizes[7];
        bool cardless;
    };

    // Writes `text` into a cell (cell 0 to 6), creating the rows up to `game`.
    // Throws std::bad_alloc, or std::length_error past 2^30 texts longer than three bytes.
    // Inline for the usual write, a short text into a row that has its cards (a card of the game
    // in progress, or its first player; also a later log's, read into rows that exist): it runs
    // for every deal record.
    void set(std::size_t game, DealCell cell, std::string_view text) {
        if (text.size() <= inlineBytes) {
            open(game);
            if (game == open_.game) {
                if (cell == firstPlayerCell) {
                    *open_.player = held(text);
                    notePlayer(game, text);
                    return;
                }
                if (open_.cards != nullptr) {
                    (*open_.cards)[cell] = held(text);
                    return;
                }
            }
        }
        setElsewhere(game, cell, text);
    }

    // set() for a card (cell 0 to 5) whose text is followed by more bytes, at least four in all
    // from its start, as a card of a deal record is by its view name. Inline: it runs for every
    // deal record.
    void setCard(std::size_t game, DealCell cell, std::string_view card) {
        if (card.size() <= inlineBytes) {
            open(game);
            if (game == open_.game && open_.cards != nullptr) {
                (*open_.cards)[cell] = heldFromWord(card);
                return;
            }
        }
        setElsewhere(game, cell, card); // where set() would go
    }

    // A card of at most three bytes as one word, for setCards: the first `size` of the four bytes
    // at `text` (the others are read, and must be readable, but are not part of it).
    static std::uint32_t shortCell(const char* text, std::size_t size) noexcept {
        if constexpr (std::endian::native == std::endian::little) {
            // Why tables: a mask and a tag by the size cost a load each, where making them costs
            // shifts by a variable count.
            static constexpr std::uint32_t masks[4] = {0, 0xff, 0xffff, 0xffffff};
            static constexpr std::uint32_t tags[4] = {1u << 24, 2u << 24, 3u << 24, 4u << 24};
            std::uint32_t word;
            std::memcpy(&word, text, sizeof word);
            return (word & masks[size]) | tags[size];
        } else {
            std::uint32_t word;
            const Cell cell = held(std::string_view(text, size));
            std::memcpy(&word, &cell, sizeof word);
            return word;
        }
    }
    // set() of cell c (0 to 5) of row `game` for every bit c of `dealt`, with the text of
    // cards[c] (made by shortCell). Throws as set().
    void setCards(std::size_t game, const std::uint32_t* cards, unsigned dealt);
    // setCards(game, cards, dealt), then setPlayer(game, player), `player` being a text of at most
    // three bytes made by shortCell: the end of a game whose cards were kept until then. Throws
    // as set(). Inline for a game that has no row yet, nearly always: it runs for every game.
    void fileGame(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                  std::uint32_t player) {
        if (game == rows() && cards_.size() < UINT32_MAX) {
            // Room first, so that a row never points at cards that are not there.
            if (dealt != 0) {
                cards_.makeRoom();
                cardsOfUpTo(game);
            }
            Cell& cell = players_.appendForOverwrite();
            cell = cellOfWord(player);
            if (dealt != 0) {
                fillCards(cards, dealt);
                // Why here: a game's end is nearly always the last write of its row (see
                // setPlayer).
                if (dealt == 0x3f && game == completeRows_.n) {
                    ++completeRows_.n;
                }
            }
            notePlayer(game, cell.tag == 1);
            return;
        }
        fileGameElsewhere(game, cards, dealt, player);
    }

    // Whether fileRow() may be called for row `game`: the next row, with room for it.
    bool hasRoomForRow(std::size_t game) const noexcept {
        return game == rows() && players_.hasRoom();
    }
    // fileGame(game, cards, 0, player) where hasRoomForRow(game): the end of a game that dealt
    // no card. Never throws.
    void fileRow(std::size_t game, std::uint32_t player) noexcept {
        const Cell cell = cellOfWord(player);
        players_.appendForOverwrite() = cell;
        notePlayer(game, cell.tag == 1);
    }

    // set(game, firstPlayerCell, player), for a game's end. Inline, with the row of a game that
    // dealt no card begun here: it runs for every game.
    void setPlayer(std::size_t game, std::string_view player) {
        if (game == rows() && player.size() <= inlineBytes) {
            players_.appendForOverwrite() = held(player);
            notePlayer(game, player);
            return;
        }
        set(game, firstPlayerCell, player);
        // Why here: a game's end is nearly always the last write of its row, so the rows that
        // are complete from the first on are known as they are closed (see overlay).
        if (game == completeRows_.n && complete(game)) {
            ++completeRows_.n;
        }
    }

    // Writes into this table, in order, every cell that `later` wrote: the deal records and game
    // ends of one log read on its own. Its first `closedGames` rows are games it closed; those
    // that it closed before knowing the first player (cell 6 empty) get `firstPlayer`, the first
    // player that this table's run had when that log began. `later` is left empty (see clear()).
    // Throws as set().
    void overlay(DealTable& later, std::size_t closedGames, std::string_view firstPlayer);

    // Empties the table, keeping the memory of its rows for the rows written next. Why: the logs
    // read side by side each fill a table of their own, merged and emptied in turn; reusing one
    // spares the page faults of a new one (on some systems a large part of the run's time).
    void clear() noexcept;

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

public:
    // Reads the rows' texts in order, from row `firstRow` (empty ones past the last row), without
    // looking each row up. Valid while the table is not changed or destroyed.
    class Reader {
    public:
        explicit Reader(const DealTable& table, std::size_t firstRow = 0) noexcept
            : table_(&table), players_(table.players_, firstRow),
              cardsOf_(table.cardsOf_, firstRow),
              left_(firstRow < table.rows() ? table.rows() - firstRow : 0),
              withCards_(firstRow < table.cardsOf_.size() ? table.cardsOf_.size() - firstRow : 0) {}
        // The next row's texts: into `cells` when each is three bytes or less (then true),
        // otherwise into `texts`. Inline for a row of no card, out of line for the others.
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

        // Reads the rows ahead of no card whose first player is three bytes or less, `most` of
        // them at most, calling f(player, size) for each: its first player is the first `size`
        // bytes of the four of `player` (in memory order). Stops at the first other row, and
        // takes none where a row ahead may have cards, or past the last row. Returns how many it
        // read. Why: a log of games without cards has millions of them in a row, which a report
        // then writes in a loop of its own.
        template <class F> std::size_t takeCardless(std::size_t most, F&& f) noexcept {
            if (withCards_ != 0) {
                return 0;
            }
            most = std::min(most, left_);
            std::size_t taken = 0;
            for (; taken < most; ++taken) {
                const Cell& player = players_.peek();
                if (player.tag >= longTag) {
                    break;
                }
                std::uint32_t word;
                std::memcpy(&word, &player, sizeof word);
                f(word, shortSize(player));
                players_.next();
            }
            left_ -= taken;
            return taken;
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

private:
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
    // held(text) for a text whose first four bytes may be read (it is followed by more bytes).
    // Why: one read and a mask (shortCell), where held() picks each byte by the size.
    static Cell heldFromWord(std::string_view text) noexcept {
        return cellOfWord(shortCell(text.data(), text.size()));
    }
    static Cell cellOfWord(std::uint32_t word) noexcept {
        Cell cell;
        std::memcpy(&cell, &word, sizeof cell);
        return cell;
    }
    void setElsewhere(std::size_t game, DealCell cell, std::string_view text);
    // The cards of the last row, just made (cardsOf_ then ends just before it), with room for
    // them and their entry in cardsOf_ made: the cells of `dealt` from `cards`, the others not
    // written.
    void fillCards(const std::uint32_t* cards, unsigned dealt) noexcept;
    // 1 + the index in cards_ of the cells 0 to 5 of row `game`; 0 for a row that has none.
    std::uint32_t cardOf(std::size_t game) const noexcept {
        return game < cardsOf_.size() ? cardsOf_[game] : 0;
    }
    // Entries of cardsOf_ for the rows before row `game` >= cardsOf_.size() (0 for those it
    // lacks), and room for one more. Throws std::bad_alloc.
    void cardsOfUpTo(std::size_t game) {
        if (cardsOf_.size() < game) {
            addCardlessRows(game);
        }
        cardsOf_.makeRoom();
    }
    RUK_NO_INLINE void addCardlessRows(std::size_t game);
    // The entry of row `game` < rows() in cardsOf_, made 0 where it lacks one. Throws
    // std::bad_alloc.
    std::uint32_t& cardEntry(std::size_t game);
    void fileGameElsewhere(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                           std::uint32_t player);
    // fileGameElsewhere for any other case.
    RUK_NO_INLINE void fileGameAnyhow(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                                      std::uint32_t player);
    // Makes row `game` the open row, if it exists and is not open already.
    void open(std::size_t game) noexcept {
        if (game == open_.game || game >= rows()) {
            return;
        }
        // The rows are written in order, nearly always the last one: no index to compute then.
        const bool last = game + 1 == rows();
        const std::uint32_t card = cardOf(game);
        open_.game = game;
        open_.player = last ? &players_.back() : &players_[game];
        open_.cards = card == 0               ? nullptr
                      : card == cards_.size() ? &cards_.back()
                                              : &cards_[card - 1];
    }
    // Every cell of row `game` < rows() written. Inline: it runs for every game.
    bool complete(std::size_t game) const noexcept {
        const bool last = game + 1 == rows();
        const Cell& player = last ? players_.back() : players_[game];
        const std::uint32_t card =
            last && cardsOf_.size() == rows() ? cardsOf_.back() : cardOf(game);
        if (player.tag == 0 || card == 0) {
            return false;
        }
        const Cards& cards = card == cards_.size() ? cards_.back() : cards_[card - 1];
        return std::ranges::all_of(cards, [](const Cell& c) { return c.tag != 0; });
    }
    // Keeps playersEmptyBelow_ for a text written into the first-player cell of `game`.
    void notePlayer(std::size_t game, std::string_view text) noexcept {
        notePlayer(game, text.empty());
    }
    void notePlayer(std::size_t game, bool empty) noexcept {
        if (empty && game >= playersEmptyBelow_) {
            playersEmptyBelow_ = game + 1;
        }
    }
    // Whether card cell `cell` (0 to 5) of row `game` < rows() was written.
    bool written(std::size_t game, DealCell cell) const noexcept;
    static std::size_t longIndex(const Cell& cell) noexcept;
    std::string_view text(const Cell& cell) const noexcept;
    Cell& cellFor(std::size_t game, DealCell cell);
    void write(Cell& cell, std::string_view text);

    // Cell 6 of every row.
    GrowingArray<Cell> players_;
    // For each row up to the last one that has cards, cardOf() (rows past it have none).
    GrowingArray<std::uint32_t> cardsOf_;
    GrowingArray<Cards> cards_;
    GrowingArray<LongText> longTexts_;
    TextArena longBytes_;
    // The row that set() wrote last, and its cards (null before the row has any). Why: a log's
    // deal records come game after game, several to a game, and a row that is not the last one
    // costs two lookups to find (its row, then its cards); so it is found once per game. The
    // rows never move, so the pointers stay good until clear(), which closes the row; a move
    // leaves the table moved from with none. A write that may give a row its cards closes it
    // too, so that the next write finds them.
    struct OpenRow {
        static constexpr std::size_t none = ~std::size_t{0};
        std::size_t game = none;
        Cell* player = nullptr;
        Cards* cards = nullptr;
        OpenRow() = default;
        OpenRow(OpenRow&& other) noexcept { *this = std::move(other); }
        OpenRow& operator=(OpenRow&& other) noexcept {
            game = std::exchange(other.game, none);
            player = std::exchange(other.player, nullptr);
            cards = std::exchange(other.cards, nullptr);
            return *this;
        }
    };
    OpenRow open_;
    // A row count that a move leaves at 0 in the table moved from, whose rows it takes along.
    struct RowCount {
        std::size_t n = 0;
        RowCount() = default;
        RowCount(RowCount&& other) noexcept : n(std::exchange(other.n, 0)) {}
        RowCount& operator=(RowCount&& other) noexcept {
            n = std::exchange(other.n, 0);
            return *this;
        }
    };
    // Rows 0 .. completeRows_ - 1 have every cell written. Why: a cell once written stays so
    // until clear(), so this only grows, and overlay need not look at those rows.
    RowCount completeRows_;
    // No row from this one on has had an empty text written into its first-player cell.
    std::size_t playersEmptyBelow_ = 0;
};

} // namespace ruk
