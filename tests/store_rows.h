// The store's tables as plain vectors of strings, for comparing them in tests.
#pragma once

#include "analysis/store.h"

#include <array>
#include <string>
#include <vector>

namespace ruk {

using DealRow = std::array<std::string, 8>;
using MoveRows = std::vector<std::vector<std::string>>;

inline DealRow dealRow(const Store& store, std::size_t game) {
    DealRow row;
    for (std::size_t c = 0; c < row.size(); ++c) {
        row[c] = store.dealTable.cell(game, static_cast<DealCell>(c));
    }
    return row;
}

// Rows 0 to gameCount of dealTable (the game in progress included).
inline std::vector<DealRow> dealRows(const Store& store) {
    std::vector<DealRow> rows;
    for (std::size_t game = 0; game < store.dealTable.rows(); ++game) {
        rows.push_back(dealRow(store, game));
    }
    return rows;
}

// moveTable as rows of games, each with a cell per file 0 .. fileCount - 1, for the games that
// some file closed.
inline MoveRows moveRows(const Store& store) {
    std::size_t games = 0;
    for (std::size_t file = 0; file < store.moveTable.files(); ++file) {
        games = std::max(games, store.moveTable.games(file));
    }
    MoveRows rows(games);
    for (std::size_t game = 0; game < games; ++game) {
        for (std::size_t file = 0; file < static_cast<std::size_t>(store.fileCount); ++file) {
            rows[game].emplace_back(store.moveTable.cell(game, file));
        }
    }
    return rows;
}

// Fills moveTable from rows of games, each with a cell per file (all rows as long).
inline void setMoves(Store& store, const MoveRows& rows) {
    const std::size_t files = rows.empty() ? 0 : rows[0].size();
    for (std::size_t file = 0; file < files; ++file) {
        store.moveTable.beginColumn(file);
        for (const std::vector<std::string>& row : rows) {
            store.moveTable.append(file, row[file]);
        }
        store.moveTable.endColumn(file);
    }
}

} // namespace ruk
