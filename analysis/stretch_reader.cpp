#include "analysis/stretch_reader.h"

#include "analysis/record.h"

#include <limits>
#include <stdexcept>

namespace ruk::detail {

namespace {

constexpr std::string_view playerNames[3] = {"CK", "NK", ""};

// playerNames as deal cells (DealTable::shortCell).
const std::uint32_t playerCells[3] = {
    DealTable::shortCell("CK\0", 2),
    DealTable::shortCell("NK\0", 2),
    DealTable::shortCell("\0\0\0", 0),
};

} // namespace

HeldState takeState(Store& store) noexcept {
    HeldState state;
    char* const line = store.moveLine.data();
    state.moves = line + store.moveLine.size();
    state.movesEnd = line + store.moveLine.capacity();
    state.game = store.gameCount;
    state.pending = store.firstMovePending;
    state.first = store.firstPlayer.empty() ? 2 : store.firstPlayer == "CK" ? 0 : 1;
    state.logIsCk = store.logRole.size() == 2 && pairAt(store.logRole.data()) == pairAt("CK");
    state.dealt = 0;
    state.column = &store.moveTable.column(static_cast<std::size_t>(store.fileCount));
    return state;
}

void putState(Store& store, HeldState& state) {
    store.moveLine.setSize(static_cast<std::size_t>(state.moves - store.moveLine.data()));
    store.firstMovePending = state.pending;
    store.firstPlayer = playerNames[state.first];
    store.gameCount = state.game;
    if (state.dealt != 0) {
        store.dealTable.setCards(static_cast<std::size_t>(state.game), state.cards, state.dealt);
        state.dealt = 0;
    }
}

namespace {

// endGame for any game.
RUK_NO_INLINE void endAnyGame(Store& store, HeldState& state) {
    if (state.game == std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("Too many games in one log");
    }
    // As closeGame: the move line into the log's column, then the game's row.
    char* const line = store.moveLine.data();
    state.column->push_back(std::string_view(line, static_cast<std::size_t>(state.moves - line)));
    store.dealTable.fileGame(static_cast<std::size_t>(state.game), state.cards, state.dealt,
                             playerCells[state.first]);
    state.dealt = 0;
    state.moves = line;
    state.pending = true;
    ++state.game;
}

} // namespace

void endGame(Store& store, HeldState& state) {
    // A game of no move and no card, where the store has room for it, as nearly every game of a
    // log of game ends only: a few steps, with no register to save for the calls of the others.
    const auto game = static_cast<std::size_t>(state.game);
    if (state.moves == store.moveLine.data() && state.dealt == 0 &&
        state.game != std::numeric_limits<std::int32_t>::max() && state.column->hasRoomForEmpty() &&
        store.dealTable.hasRoomForRow(game)) {
        state.column->pushEmpty();
        store.dealTable.fileRow(game, playerCells[state.first]);
        state.pending = true;
        ++state.game;
        return;
    }
    endAnyGame(store, state);
}

void readPlainly(Store& store, HeldState& state, std::string_view line) {
    putState(store, state);
    readRecord(store, line);
    state = takeState(store);
}

void growMoves(Store& store, HeldState& state) {
    putState(store, state);
    store.moveLine.reserveMore(2);
    state = takeState(store);
}

} // namespace ruk::detail
