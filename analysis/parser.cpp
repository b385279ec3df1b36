#include "analysis/parser.h"

#include <limits>
#include <stdexcept>

namespace ruk {

void detail::closeGame(Store& store) {
    if (store.gameCount == std::numeric_limits<std::int32_t>::max()) {
        throw std::length_error("Too many games in one log");
    }
    const auto game = static_cast<std::size_t>(store.gameCount);
    // The log's rows are appended in order, so this is row `game` of its column.
    store.moveTable.append(static_cast<std::size_t>(store.fileCount), store.moveLine);
    store.dealTable.setPlayer(game, store.firstPlayer);
    store.moveLine.clear();
    store.firstMovePending = true;
    ++store.gameCount;
}

} // namespace ruk
