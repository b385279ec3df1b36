/*
 * Stores deal texts in four-byte cells and reads them back, one by one, summed or row by row. A
 * write goes from set through openRow when the row is not at hand, and through writeLong when the
 * text does not fit its cell. A read goes through cardOf, whose 0 means a row without cards, and
 * then through text, which follows a long cell to its entry in longTexts_ and from there to its
 * bytes in longBytes_.
 */
#include "analysis/deal_table.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ruk {

namespace {

// A long cell has 30 bits for its index: 24 in its three text bytes and 6 in its tag.
constexpr std::size_t maxLongTexts = std::size_t{1} << 30;

} // namespace

// Undoes the packing of writeLong: index 0x1234567 is held as bytes 0x67, 0x45, 0x23 and tag 0x81.
// The bytes go through unsigned char, since a negative char would spread ones over the upper bits.
std::size_t DealTable::longIndex(const Cell& cell) noexcept {
    const auto byte = [&cell](int i) {
        return static_cast<std::size_t>(static_cast<unsigned char>(cell.text[i]));
    };
    return static_cast<std::size_t>(cell.tag & 0x3f) << 24 | byte(2) << 16 | byte(1) << 8 | byte(0);
}

std::string_view DealTable::text(const Cell& cell) const noexcept {
    if (cell.tag < longTag) {
        return {cell.text, shortSize(cell)};
    }
    const LongText& t = longTexts_[longIndex(cell)];
    return {longBytes_.at(t.position), static_cast<std::size_t>(t.size)};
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

// Tells a cell never written (tag 0) from one written with an empty text (tag 1), which cell()
// reads alike. overlay depends on the difference.
bool DealTable::written(std::size_t game, DealCell cell) const noexcept {
    if (game >= rows() || cell > firstPlayerCell) {
        return false;
    }
    if (cell == firstPlayerCell) {
        return players_[game].tag != 0;
    }
    const std::uint32_t card = cardOf(game);
    return card != 0 && cards_[card - 1][cell].tag != 0;
}

bool DealTable::complete(std::size_t game) const noexcept {
    const std::uint32_t card = cardOf(game);
    return players_[game].tag != 0 && card != 0 &&
           std::ranges::all_of(cards_[card - 1], [](const Cell& c) { return c.tag != 0; });
}

DealTable::Cell& DealTable::openRow(std::size_t game, DealCell cell) {
    while (rows() <= game) {
        players_.push_back(Cell{});
    }
    // Set after the rows are made, so that the pointer is to an existing row; cards stays null
    // when only the first player is written.
    open_ = {game, &players_[game], nullptr};
    if (const std::uint32_t card = cardOf(game); card != 0) {
        open_.cards = &cards_[card - 1];
    } else if (cell != firstPlayerCell) {
        // The row's first card: its cards made, and its entry (and those of the rows before it
        // that have none).
        if (cards_.size() >= UINT32_MAX) {
            throw std::length_error("Too many games");
        }
        while (cardsOf_.size() <= game) {
            cardsOf_.push_back(0);
        }
        cards_.push_back(Cards{});
        // Set only once the cards exist: if adding them throws, the entry is still 0 and the row
        // simply has no cards. The size after the push is already index + 1.
        cardsOf_[game] = static_cast<std::uint32_t>(cards_.size());
        open_.cards = &cards_.back();
    }
    return cell == firstPlayerCell ? *open_.player : (*open_.cards)[cell];
}

void DealTable::writeLong(Cell& cell, std::string_view text) {
    if (cell.tag >= longTag) {
        // Rewritten with a text that fits where the old one was: no new bytes.
        LongText& t = longTexts_[longIndex(cell)];
        // Compared with the capacity, not the present size: a cell written with 10 bytes, then 4,
        // then 9 stays in the same place. A text of three bytes or less replaces the cell and
        // drops its index, so the next long one takes a new entry.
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
    // index is below 2^30, so this adds at most 0x3f and the tag stays between 0x80 and 0xbf.
    held.tag = static_cast<std::uint8_t>(longTag | (index >> 24));
    // Assigned last, so the cell keeps its former text if a step above throws.
    cell = held;
}

void DealTable::overlay(DealTable& later) {
    // The later table is taken whole, and the earlier cells are copied only into the cells it
    // left unwritten: a log nearly always writes every cell of its games, so the merge is one look
    // at most rows.
    std::swap(*this, later);
    // After the swap, `later` names the cells this table held before.
    const DealTable& earlier = later;
    for (std::size_t game = 0; game < earlier.rows(); ++game) {
        if (game < rows() && complete(game)) {
            continue;
        }
        for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
            const auto cell = static_cast<DealCell>(c);
            // An empty text written by the later table counts as written and hides the earlier
            // one.
            if (!written(game, cell) && earlier.written(game, cell)) {
                set(game, cell, earlier.cell(game, cell));
            }
        }
    }
    later.clear();
}

void DealTable::clear() noexcept {
    // The open row points into the rows dropped below; left in place, a set() for the same game
    // would write through it instead of making the row anew.
    open_ = OpenRow();
    players_.clear();
    cardsOf_.clear();
    cards_.clear();
    longTexts_.clear();
    longBytes_ = TextArena(); // long texts are rare: their blocks are not kept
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
            // next() is called once for each player, with or without cards, to keep both arrays on
            // the same row.
            if (const std::uint32_t card = cardsOf.next(); card != 0) {
                for (const Cell& cell : cards_[card - 1]) {
                    bytes += size(cell);
                }
            }
        }
    });
    players_.forEachRun(withCards, end, [&](const Cell* player, const Cell* runEnd) {
        for (; player != runEnd; ++player) {
            bytes += size(*player);
        }
    });
    return bytes;
}

bool DealTable::Reader::nextWithCards(const DealTable& table, const Cell& player,
                                      std::uint32_t card, ShortCells& cells,
                                      RowTexts& texts) noexcept {
    static constexpr Cards none{};
    const Cards& cards = card != 0 ? table.cards_[card - 1] : none;
    // Short tags are at most 4, so the joined tags reach 0x80 only if some cell is long: one test
    // for seven cells.
    std::uint8_t tags = player.tag;
    for (const Cell& c : cards) {
        tags |= c.tag;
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
    // Whole cells are copied, so the fourth byte of each entry is its tag, which lies outside the
    // size given.
    std::memcpy(cells.bytes, cards.data(), sizeof cards);
    std::memcpy(cells.bytes[firstPlayerCell], &player, sizeof player);
    return true;
}

// Compares texts, not storage: a cell never written equals one written empty, and the position of
// long texts does not count.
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
