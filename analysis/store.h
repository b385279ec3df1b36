// The analysis store: everything a run learns from the logs, and the only input of the report.
//
// One object holds the whole state so that each run (and each test) can start from a fresh one.
// Texts are bytes exactly as read from the logs; they are compared byte for byte.
#pragma once

#include "analysis/deal_table.h"
#include "analysis/move_line.h"
#include "analysis/move_table.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ruk {

struct Store {
    // Move codes of the game in progress, concatenated with no separator.
    MoveLine moveLine;
    // Row of the game in progress within the file being read (= games closed so far in it).
    std::int32_t gameCount = 0;
    // Column of the file being read within the run (= files finished so far).
    std::int32_t fileCount = 0;
    // While true, the next turn record decides firstPlayer.
    bool firstMovePending = true;
    // Role that made the first move of the game in progress: "CK" or "NK". A view of a string
    // literal, so setting it costs nothing. (A log that a run reads on its own, side by side with
    // the one before it, starts with it empty, meaning "as that log left it"; see run.cpp.)
    std::string_view firstPlayer = "CK";
    // Role of the player whose log is being read; empty until a path or role record sets it.
    std::string logRole;

    // The four fields of the last line read.
    std::string firstField;
    std::string kindField;
    std::string codeField;
    std::string dataField;

    // dealTable.cell(game, cell): cards dealt in that game and its first player.
    DealTable dealTable;
    // moveTable.cell(game, file): move line of that game in that file.
    MoveTable moveTable;

    // Every field and every cell equal (cells compared by their text).
    friend bool operator==(const Store&, const Store&) = default;
};

} // namespace ruk
