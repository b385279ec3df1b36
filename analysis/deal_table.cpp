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

bool DealTable::Reader::nextWithCards(const DealTable& table, const Cell& player,
                                      std::uint32_t card, ShortCells& cells,
                                      RowTexts& texts) noexcept {
    static constexpr Cards none{};
    const Cards& cards = card != 0 ? table.cards_[card - 1] : none;
    std::uint8_t tags = player.tag;
    for (std::size_t c = 0; c < cards.size(); ++c) {
        tags |= cards[c].tag;
    }
    if (tags >= longTag) {
        for (std::size_t c = 0; c < cards.size(); ++c) {
            texts[c] = table.text(cards[c]);
        }
        texts[firstPlayerCell] = table.text(player);
        return false;
    }
    static_assert(sizeof(Cell) == 4);
    // The sizes from the table's cells, not from the copies just written: a read that spans two
    // of those writes waits until both are done.
    cells.cardless = false;
    for (std::size_t c = 0; c < cards.size(); ++c) {
        cells.sizes[c] = shortSize(cards[c]);
    }
    cells.sizes[firstPlayerCell] = shortSize(player);
    std::memcpy(cells.bytes, cards.data(), sizeof cards);
    std::memcpy(cells.bytes[firstPlayerCell], &player, sizeof player);
    return true;
}

std::uint64_t DealTable::bytesOfRows(std::size_t first, std::size_t end) const noexcept {
    end = std::min(end, rows());
    if (first >= end) {
        return 0;
    }
    std::uint64_t bytes = 0;
    const auto size = [this](const Cell& cell) -> std::uint64_t {
        return cell.tag < longTag ? shortSize(cell) : text(cell).size();
    };
    // The rows that may have cards, each with its entry of cardsOf_.
    const std::size_t withCards = std::clamp(cardsOf_.size(), first, end);
    GrowingArray<std::uint32_t>::Reader cardsOf(cardsOf_, first);
    players_.forEachRun(first, withCards, [&](const Cell* player, const Cell* runEnd) {
        for (; player != runEnd; ++player) {
            bytes += size(*player);
            if (const std::uint32_t card = cardsOf.next(); card != 0) {
                for (const Cell& cell : cards_[card - 1]) {
                    bytes += size(cell);
                }
            }
        }
    });
    // The rows of no card, as every row of a log of game ends only: a few instructions each,
    // with no call for a short first player.
    players_.forEachRun(withCards, end, [&](const Cell* player, const Cell* runEnd) {
        for (; player != runEnd; ++player) {
            bytes += size(*player);
        }
    });
    return bytes;
}

DealTable::RowTexts DealTable::texts(std::size_t game) const noexcept {
    RowTexts out{};
    if (game < rows()) {
        if (const std::uint32_t card = cardOf(game); card != 0) {
            const Cards& cards = cards_[card - 1];
            for (std::size_t c = 0; c < cards.size(); ++c) {
                out[c] = text(cards[c]);
            }
        }
        out[firstPlayerCell] = text(players_[game]);
    }
    return out;
}

std::string_view DealTable::cell(std::size_t game, DealCell cell) const noexcept {
    if (game >= rows() || cell > firstPlayerCell) {
        return {};
    }
    if (cell == firstPlayerCell) {
        return text(players_[game]);
    }
    const std::uint32_t card = cardOf(game);
    return card == 0 ? std::string_view() : text(cards_[card - 1][cell]);
}

void DealTable::addCardlessRows(std::size_t game) {
    while (cardsOf_.size() < game) {
        cardsOf_.push_back(0);
    }
}

std::uint32_t& DealTable::cardEntry(std::size_t game) {
    if (game < cardsOf_.size()) {
        return game + 1 == cardsOf_.size() ? cardsOf_.back() : cardsOf_[game];
    }
    cardsOfUpTo(game);
    return cardsOf_.appendForOverwrite() = 0;
}

DealTable::Cell& DealTable::cellFor(std::size_t game, DealCell cell) {
    while (rows() <= game) {
        players_.push_back(Cell{});
    }
    if (cell == firstPlayerCell) {
        // The rows are written in order, nearly always the last one: no index to compute then.
        return game + 1 == rows() ? players_.back() : players_[game];
    }
    std::uint32_t& card = cardEntry(game);
    if (card == 0) {
        if (cards_.size() >= UINT32_MAX) {
            throw std::length_error("Too many games");
        }
        cards_.push_back(Cards{});
        card = static_cast<std::uint32_t>(cards_.size());
    }
    // Likewise the cards of the last row are nearly always the last ones.
    return (card == cards_.size() ? cards_.back() : cards_[card - 1])[cell];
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
    if (game == rows() && cell != firstPlayerCell && text.size() <= inlineBytes &&
        cards_.size() < UINT32_MAX) {
        cards_.makeRoom(); // first, so that a row never points at cards that are not there
        cardsOfUpTo(game);
        players_.makeRoom();
        // Written in place, field by field (see GrowingArray::appendForOverwrite).
        Cards& cards = cards_.appendForOverwrite();
        cards = Cards{};
        cards[cell] = held(text);
        cardsOf_.appendForOverwrite() = static_cast<std::uint32_t>(cards_.size());
        Cell& player = players_.appendForOverwrite();
        player = Cell{};
        open_.game = game; // the game's other cards follow
        open_.player = &player;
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
    if (game == rows() && cards_.size() < UINT32_MAX) {
        cards_.makeRoom(); // first, so that a row never points at cards that are not there
        cardsOfUpTo(game);
        Cell& player = players_.appendForOverwrite();
        player = Cell{};
        fillCards(cards, dealt);
        open_.game = game; // the game's other cards follow
        open_.player = &player;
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

void DealTable::fillCards(const std::uint32_t* cards, unsigned dealt) noexcept {
    static_assert(sizeof(Cell) == sizeof(std::uint32_t));
    Cards& rowCards = cards_.appendForOverwrite();
    if (dealt == 0x3f) {
        std::memcpy(rowCards.data(), cards, sizeof rowCards);
    } else {
        for (std::size_t c = 0; c < rowCards.size(); ++c) {
            rowCards[c] = (dealt >> c & 1) != 0 ? cellOfWord(cards[c]) : Cell{};
        }
    }
    cardsOf_.appendForOverwrite() = static_cast<std::uint32_t>(cards_.size());
}

void DealTable::fileGameElsewhere(std::size_t game, const std::uint32_t* cards, unsigned dealt,
                                  std::uint32_t player) {
    // A row with cards that an earlier log wrote, when logs are read one after the other, and
    // all six cards dealt, as nearly always: its cards written over at once, and the row then
    // complete. Why apart from the other cases: without their calls, this takes no registers to
    // save, a fifth of its instructions (it runs for every game of every log after the first).
    if (game < cardsOf_.size() && dealt == 0x3f) {
        const std::uint32_t card = cardsOf_[game];
        if (card != 0) {
            std::memcpy(cards_[card - 1].data(), cards, sizeof(Cards));
            Cell& cell = players_[game];
            cell = cellOfWord(player); // `player` has a tag: the cell is written
            notePlayer(game, cell.tag == 1);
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
    if (game < rows()) {
        const std::uint32_t card = cardOf(game);
        if (card != 0 || dealt == 0) {
            if (dealt == 0x3f) {
                std::memcpy(cards_[card - 1].data(), cards, sizeof(Cards));
            } else if (dealt != 0) {
                Cards& rowCards = cards_[card - 1];
                for (std::size_t c = 0; c < rowCards.size(); ++c) {
                    if ((dealt >> c & 1) != 0) {
                        rowCards[c] = cellOfWord(cards[c]);
                    }
                }
            }
            Cell& cell = game + 1 == rows() ? players_.back() : players_[game];
            cell = cellOfWord(player);
            notePlayer(game, cell.tag == 1);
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
    players_.clear();
    cardsOf_.clear();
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
    const std::size_t rows = this->rows();
    // Only the rows below playersEmptyBelow_ can hold an empty first player: for a log read on
    // its own, the games it closed before its first turn record, which are its first ones.
    for (std::size_t game = 0; game < std::min({closedGames, rows, playersEmptyBelow_}); ++game) {
        Cell& player = players_[game];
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
        const Cell& oldPlayer = earlier.players_[game];
        if (players_[game].tag == 0 && oldPlayer.tag != 0) {
            write(players_[game], earlier.text(oldPlayer));
            notePlayer(game, earlier.text(oldPlayer));
        }
        if (const std::uint32_t oldCard = earlier.cardOf(game); oldCard != 0) {
            const Cards& oldCards = earlier.cards_[oldCard - 1];
            for (std::size_t c = 0; c < oldCards.size(); ++c) {
                if (oldCards[c].tag != 0 && !written(game, static_cast<DealCell>(c))) {
                    write(cellFor(game, static_cast<DealCell>(c)), earlier.text(oldCards[c]));
                }
            }
        }
    }
    // The earlier log's rows beyond the later one's stay as they were.
    for (std::size_t game = rows; game < earlier.rows(); ++game) {
        const Cell& oldPlayer = earlier.players_[game];
        if (oldPlayer.tag != 0) {
            setElsewhere(game, firstPlayerCell, earlier.text(oldPlayer));
        }
        if (const std::uint32_t oldCard = earlier.cardOf(game); oldCard != 0) {
            const Cards& oldCards = earlier.cards_[oldCard - 1];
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
    const std::uint32_t card = cardOf(game);
    return card != 0 && cards_[card - 1][cell].tag != 0;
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
