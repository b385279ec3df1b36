// The analysis store: everything a run learns from the logs, and the only input of the report.
//
// One object holds the whole state so that each run (and each test) can start from a fresh one.
// Texts are bytes exactly as read from the logs; they are compared byte for byte.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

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

using DealRow = std::array<std::string, 8>;

struct Store {
    // Move codes of the game in progress, concatenated with no separator.
    std::string moveLine;
    // Row of the game in progress within the file being read (= games closed so far in it).
    std::int32_t gameCount = 0;
    // Column of the file being read within the run (= files finished so far).
    std::int32_t fileCount = 0;
    // While true, the next turn record decides firstPlayer.
    bool firstMovePending = true;
    // Role that made the first move of the game in progress.
    std::string firstPlayer = "CK";
    // Role of the player whose log is being read; empty until a path or role record sets it.
    std::string logRole;

    // The four fields of the last line read.
    std::string firstField;
    std::string kindField;
    std::string codeField;
    std::string dataField;

    // dealTable[game] : cards dealt in that game and its first player. Grows as games appear;
    // rows never reached do not exist (and read as empty).
    std::vector<DealRow> dealTable;
    // moveTable[game][file] : move line of that game in that file. A row is only as long as the
    // highest file that closed that game; missing cells read as empty.
    std::vector<std::vector<std::string>> moveTable;
};

} // namespace ruk
