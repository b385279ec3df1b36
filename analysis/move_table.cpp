/*
 * Rewrites one column at a time: beginColumn sets the old rows aside in rewritten_, which all
 * columns share, so endColumn must run before another column begins.
 */
#include "analysis/move_table.h"

#include <algorithm>
#include <utility>

namespace ruk {

void MoveTable::beginColumn(std::size_t file) {
    if (columns_.size() <= file) {
        columns_.resize(file + 1);
    }
    rewritten_ = std::exchange(columns_[file], TextList());
}

void MoveTable::endColumn(std::size_t file) {
    TextList& column = columns_[file];
    // With 5 old rows and 3 new ones, old rows 3 and 4 are carried over.
    for (std::size_t game = column.size(); game < rewritten_.size(); ++game) {
        column.push_back(rewritten_[game]);
    }
    rewritten_ = TextList();
}

void MoveTable::putColumn(std::size_t file, TextList&& rows) {
    beginColumn(file);
    // Must follow beginColumn, which would otherwise set these new rows aside as the old ones.
    columns_[file] = std::move(rows);
    endColumn(file);
}

TextList MoveTable::takeColumn(std::size_t file) noexcept {
    // The emptied column stays in place, so later files keep their indexes.
    return file < columns_.size() ? std::exchange(columns_[file], TextList()) : TextList();
}

bool operator==(const MoveTable& a, const MoveTable& b) noexcept {
    const std::size_t files = std::max(a.files(), b.files());
    for (std::size_t file = 0; file < files; ++file) {
        const std::size_t games = std::max(a.games(file), b.games(file));
        for (std::size_t game = 0; game < games; ++game) {
            if (a.cell(game, file) != b.cell(game, file)) {
                return false;
            }
        }
    }
    return true;
}

} // namespace ruk
