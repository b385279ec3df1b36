// moveTable: the move line of every game in every log of a run.
#pragma once

#include "analysis/inlining.h"
#include "analysis/text_arena.h"

#include <cstddef>
#include <string_view>
#include <vector>

namespace ruk {

// Rows are games, columns are logs: cell [game][file] holds the move line of that game as read
// from that log. Every cell is empty until written. Each column keeps its move lines back to
// back (TextList): a game costs its move codes plus two bytes in each log.
class MoveTable {
public:
    // Columns that exist (later ones read as empty).
    std::size_t files() const noexcept { return columns_.size(); }
    // Rows written in the column of `file` (later ones read as empty).
    std::size_t games(std::size_t file) const noexcept {
        return file < columns_.size() ? columns_[file].size() : 0;
    }

    // The move line of a game in a log; empty where nothing was written. The view is valid
    // until that column is written again or the table is destroyed. Never throws.
    std::string_view cell(std::size_t game, std::size_t file) const noexcept {
        return game < games(file) ? columns_[file][game] : std::string_view();
    }

    // The bytes of the move lines of games 0 .. games - 1 in the column of `file` together.
    std::uint64_t bytesOfFirst(std::size_t file, std::size_t games) const noexcept {
        return file < columns_.size() ? columns_[file].bytesOfFirst(games) : 0;
    }

    // Reads the move lines of the column of `file` in order, from `firstGame` (empty ones past the
    // column's last row, or for a column that does not exist). Valid while the table is not
    // changed or destroyed.
    TextList::Reader reader(std::size_t file, std::size_t firstGame = 0) const noexcept {
        return TextList::Reader(file < columns_.size() ? columns_[file] : empty_, firstGame);
    }

    // A log starts writing the column of `file` again from row 0: until endColumn, rows are
    // appended to a fresh column, and endColumn keeps the earlier rows beyond them, as cells
    // that the log did not reach. Throws std::bad_alloc.
    void beginColumn(std::size_t file);
    // Appends the next row of the column of `file`, which beginColumn began. Throws as
    // TextList::push_back. Forced inline: it runs for every game, in the line loop.
    RUK_FORCE_INLINE void append(std::size_t file, std::string_view moveLine) {
        columns_[file].push_back(moveLine);
    }
    // Throws as TextList::push_back.
    void endColumn(std::size_t file);

    // Puts the rows of one log, read on its own, into the column of `file` (beginColumn, the
    // rows, endColumn, without copying them). Throws as endColumn.
    void putColumn(std::size_t file, TextList&& rows);
    // Takes the column of `file` out of the table, leaving it empty. Never throws.
    TextList takeColumn(std::size_t file) noexcept;

    // Equal when every cell reads the same text (what one table lacks reads as empty).
    friend bool operator==(const MoveTable& a, const MoveTable& b) noexcept;

private:
    std::vector<TextList> columns_;
    TextList rewritten_; // the earlier rows of the column being written again
    static inline const TextList empty_;
};

} // namespace ruk
