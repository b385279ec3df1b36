#include "analysis/deal_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ruk {

namespace {

constexpr std::size_t maxLongTexts = std::size_t{1} << 30;

} // namespace

std::size_t DealTable::longIndex(const Cell& cell) noexcept {
    const auto byte = [&cell](int i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(cell.text[i]));
    };
    return static_cast<std::size_t>(cell.tag & 0x3f) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

std::string_view DealTable::text(const Cell& cell) const noexcept {
    if (cell.tag < longTag) {
        return {cell.text, cell.tag == 0 ? 0u : cell.tag - 1u};
    }
    const LongText& t = longTexts_[longIndex(cell)];
    return {longBytes_.at(t.position), static_cast<std::size_t>(t.size)};
}

bool DealTable::Reader::nextWithCards(const DealTable& table, const Row& row, ShortCells& cells,
                                      RowTexts& texts) noexcept {
    static constexpr Cards none{};
    const Cards& cards = row.card != 0 ? table.cards_[row.card - 1] : none;
    std::uint8_t tags = row.player.tag;
    for (std::size_t c = 0; c < cards.size(); ++c) {
        tags |= cards[c].tag;
    }
    if (tags >= longTag) {
        for (std::size_t c = 0; c < cards.size(); ++c) {
            texts[c] = table.text(cards[c]);
        }
        texts[firstPlayerCell] = table.text(row.player);
        return false;
    }
    static_assert(sizeof(Cell) == 4);
    // The sizes from the table's cells, not from the copies just written: a read that spans two
    // of those writes waits until both are done.
    cells.cardless = false;
    for (std::size_t c = 0; c < cards.size(); ++c) {
        cells.sizes[c] = shortSize(cards[c]);
    }
    cells.sizes[firstPlayerCell] = shortSize(row.player);
    std::memcpy(cells.bytes, cards.data(), sizeof cards);
    std::memcpy(cells.bytes[firstPlayerCell], &row.player, sizeof row.player);
    return true;
}

std::uint64_t DealTable::bytesOfRows(std::size_t first, std::size_t end) const noexcept {
    end = std::min(end, rows_.size());
    std::uint64_t bytes = 0;
    const auto size = [this](const Cell& cell) -> std::uint64_t {
        return cell.tag < longTag ? shortSize(cell) : text(cell).size();
    };
    rows_.forEachRun(first, end, [&](const Row* row, const Row* runEnd) {
        for (; row != runEnd; ++row) {
            // A row of no card and a short first player, as every row of a log of game ends
            // only: a few instructions, with no call.
            if (row->card == 0 && row->player.tag < longTag) {
                bytes += shortSize(row->player);
                continue;
            }
            bytes += size(row->player);
            if (row->card != 0) {
                for (const Cell& card : cards_[row->card - 1]) {
                    bytes += size(card);
                }
            }
        }
    });
    return bytes;
}

DealTable::RowTexts DealTable::texts(std::size_t game) const noexcept {
    RowTexts out{};
    if (game < rows_.size()) {
        const Row& row = rows_[game];
        if (row.card != 0) {
            const Cards& cards = cards_[row.card - 1];
            for (std::size_t c = 0; c < cards.size(); ++c) {
                out[c] = text(cards[c]);
            }
        }
        out[firstPlayerCell] = text(row.player);
    }
    return out;
}

std::string_view DealTable::cell(std::size_t game, DealCell cell) const noexcept {
    if (game >= rows_.size() || cell > firstPlayerCell) {
        return {};
    }
    const Row& row = rows_[game];
    if (cell == firstPlayerCell) {
        return text(row.player);
    }
    return row.card == 0 ? std::string_view() : text(cards_[row.card - 1][cell]);
}

DealTable::Cell& DealTable::cellFor(std::size_t game, DealCell cell) {
    while (rows_.size() <= game) {
        rows_.push_back(Row{});
    }
    // The rows are written in order, nearly always the last one: no index to compute then.
    Row& row = game + 1 == rows_.size() ? rows_.back() : rows_[game];
    if (cell == firstPlayerCell) {
        return row.player;
    }
    if (row.card == 0) {
        if (cards_.size() >= UINT32_MAX) {
            throw std::length_error("Too many games");
        }
        cards_.push_back(Cards{});
        row.card = static_cast<std::uint32_t>(cards_.size());
    }
    // Likewise the cards of the last row are nearly always the last ones.
    return (row.card == cards_.size() ? cards_.back() : cards_[row.card - 1])[cell];
}

void DealTable::write(Cell& cell, std::string_view text) {
    if (text.size() <= inlineBytes) {
        cell = held(text);
        return;
    }
    if (cell.tag >= longTag) {
        // Rewritten with a text that fits where the old one was: no new bytes.
        LongText& t = longTexts_[longIndex(cell)];
        if (text.size() <= t.capacity) {
            std::memcpy(longBytes_.at(t.position), text.data(), text.size());
            t.size = text.size();
            return;
        }
    }
    const std::size_t index = longTexts_.size();
    if (index >= maxLongTexts) {
        throw std::length_error("Too many long deal texts");
    }
    longTexts_.makeRoom();
    const std::uint64_t position = longBytes_.append(text);
    longTexts_.push_back({position, text.size(), text.size()});
    Cell held{};
    held.text[0] = static_cast<char>(index & 0xff);
    held.text[1] = static_cast<char>((index >> 8) & 0xff);
    held.text[2] = static_cast<char>((index >> 16) & 0xff);
    held.tag = static_cast<std::uint8_t>(longTag | (index >> 24));
    cell = held;
}

void DealTable::setElsewhere(std::size_t game, DealCell cell, std::string_view text) {
    // The first card of the game in progress, nearly always: its row and cards begun at once.
    if (game == rows_.size() && cell != firstPlayerCell && text.size() <= inlineBytes &&
        cards_.size() < UINT32_MAX) {
        cards_.makeRoom(); // first, so that a row never points at cards that are not there
        rows_.makeRoom();
        // Written in place, field by field (see GrowingArray::appendForOverwrite).
        Cards& cards = cards_.appendForOverwrite();
        cards = Cards{};
        cards[cell] = held(text);
        Row& row = rows_.appendForOverwrite();
        row.player = Cell{};
        row.card = static_cast<std::uint32_t>(cards_.size());
        open_.game = game; // the game's other cards follow
        open_.row = &row;
        open_.cards = &cards;
        return;
    }
    open_.game = OpenRow::none; // cellFor may give the open row its cards
    write(cellFor(game, cell), text);
    if (cell == firstPlayerCell) {
        notePlayer(game, text);
    }
}

void DealTable::setCards(std::size_t game, const std::uint32_t* cards, unsigned dealt) {
    // The cards of a game that has no row yet, nearly always: its row and cards made at once.
    if (game == rows_.size() && cards_.size() < UINT32_MAX) {
        cards_.makeRoom(); // first, so that a row never points at cards that are not there
        Row& row = rows_.appendForOverwrite();
        row.player = Cell{};
        row.card = 0;
        fillCards(row, cards, dealt);
        open_.game = game; // the game's other cards follow
        open_.row = &row;
        open_.cards = &cards_.back();
        return;
    }
    for (std::size_t c = 0; c < 6; ++c) {
        if ((dealt >> c & 1) != 0) {
            const Cell cell = cellOfWord(cards[c]);
            set(game, static_cast<DealCell>(c), std::string_view(cell.text, cell.tag - 1u));
        }
    }
}

void DealTable::fillCards(Row& row, const std::uint32_t* cards, unsigned dealt) noexcept {
    static_assert(sizeof(Cell) == sizeof(std::uint32_t));
    Cards& rowCards = cards_.appendForOverwrite();
    if (dealt == 0x3f) {
        std::memcpy(rowCards.data(), cards, sizeof rowCards);
    } else {
        for (std::size_t c = 0; c < rowCards.size(); ++c) {
            rowCards[c] = (dealt >> c & 1) != 0 ? cellOfWord(cards[c]) : Cell{};
        }
    }
    row.card = static_cast<std::uint32_t>(cards_.size());
}

void DealTable::fileGameElsewhere(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                                  std::uint32_t player) {
    // A row with cards that an earlier log wrote, when logs are read one after the other, and
    // all six cards dealt, as nearly always: its cards written over at once, and the row then
    // complete. Why apart from the other cases: without their calls, this takes no registers to
    // save, a fifth of its instructions (it runs for every game of every log after the first).
    if (game < rows_.size() && dealt == 0x3f) {
        Row& row = rows_[game];
        if (row.card != 0) {
            std::memcpy(cards_[row.card - 1].data(), cards, sizeof(Cards));
            row.player = cellOfWord(player); // `player` has a tag: the cell is written
            notePlayer(game, row.player.tag == 1);
            if (game == completeRows_.n) {
                ++completeRows_.n;
            }
            return;
        }
    }
    fileGameAnyhow(game, cards, dealt, player);
}

void DealTable::fileGameAnyhow(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                               std::uint32_t player) {
    // A row that an earlier log wrote: written over in place, all of its cards at once.
    if (game < rows_.size()) {
        Row& row = game + 1 == rows_.size() ? rows_.back() : rows_[game];
        if (row.card != 0 || dealt == 0) {
            if (dealt == 0x3f) {
                std::memcpy(cards_[row.card - 1].data(), cards, sizeof(Cards));
            } else if (dealt != 0) {
                Cards& rowCards = cards_[row.card - 1];
                for (std::size_t c = 0; c < rowCards.size(); ++c) {
                    if ((dealt >> c & 1) != 0) {
                        rowCards[c] = cellOfWord(cards[c]);
                    }
                }
            }
            row.player = cellOfWord(player);
            notePlayer(game, row.player.tag == 1);
            if (game == completeRows_.n && complete(game)) {
                ++completeRows_.n;
            }
            return;
        }
    }
    if (dealt != 0) {
        setCards(game, cards, dealt);
    }
    const Cell cell = cellOfWord(player);
    setPlayer(game, std::string_view(cell.text, cell.tag - 1u));
}

void DealTable::clear() noexcept {
    open_.game = OpenRow::none;
    completeRows_.n = 0;
    playersEmptyBelow_ = 0;
    rows_.clear();
    cards_.clear();
    longTexts_.clear();
    longBytes_ = TextArena(); // long texts are rare: their blocks are not kept
}

void DealTable::overlay(DealTable& later, std::size_t closedGames, std::string_view firstPlayer) {
    // Why the later table is taken whole and the earlier one's cells are copied only into the
    // cells it left empty: a log nearly always writes every cell of its games, so the merge is
    // one read of each row instead of seven cell writes, and no row is copied.
    std::swap(*this, later);
    open_.game = OpenRow::none; // the writes below may give rows their cards
    const DealTable& earlier = later;
    const std::size_t rows = rows_.size();
    // Only the rows below playersEmptyBelow_ can hold an empty first player: for a log read on
    // its own, the games it closed before its first turn record, which are its first ones.
    for (std::size_t game = 0; game < std::min({closedGames, rows, playersEmptyBelow_}); ++game) {
        Cell& player = rows_[game].player;
        if (player.tag != 0 && text(player).empty()) {
            write(player, firstPlayer);
            notePlayer(game, firstPlayer);
        }
    }
    const std::size_t shared = std::min(rows, earlier.rows());
    // The rows that the later log wrote whole show nothing of the earlier one.
    for (std::size_t game = std::min(completeRows_.n, shared); game < shared; ++game) {
        if (complete(game)) {
            continue; // every cell written by the later log: nothing of the earlier shows
        }
        const Row& old = earlier.rows_[game];
        if (rows_[game].player.tag == 0 && old.player.tag != 0) {
            write(rows_[game].player, earlier.text(old.player));
            notePlayer(game, earlier.text(old.player));
        }
        if (old.card != 0) {
            const Cards& oldCards = earlier.cards_[old.card - 1];
            for (std::size_t c = 0; c < oldCards.size(); ++c) {
                if (oldCards[c].tag != 0 && !written(game, static_cast<DealCell>(c))) {
                    write(cellFor(game, static_cast<DealCell>(c)), earlier.text(oldCards[c]));
                }
            }
        }
    }
    // The earlier log's rows beyond the later one's stay as they were.
    for (std::size_t game = rows; game < earlier.rows(); ++game) {
        const Row& old = earlier.rows_[game];
        if (old.player.tag != 0) {
            setElsewhere(game, firstPlayerCell, earlier.text(old.player));
        }
        if (old.card != 0) {
            const Cards& oldCards = earlier.cards_[old.card - 1];
            for (std::size_t c = 0; c < oldCards.size(); ++c) {
                if (oldCards[c].tag != 0) {
                    setElsewhere(game, static_cast<DealCell>(c), earlier.text(oldCards[c]));
                }
            }
        }
    }
    later.clear();
}

bool DealTable::written(std::size_t game, DealCell cell) const noexcept {
    const Row& row = rows_[game];
    return row.card != 0 && cards_[row.card - 1][cell].tag != 0;
}

bool operator==(const DealTable& a, const DealTable& b) noexcept {
    const std::size_t rows = std::max(a.rows(), b.rows());
    for (std::size_t game = 0; game < rows; ++game) {
        for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
            if (a.cell(game, static_cast<DealCell>(c)) != b.cell(game, static_cast<DealCell>(c))) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ruk
