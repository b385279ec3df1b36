// The comparison report: one block per game, its deal line and then that game's move line from
// every log, so that the logs can be compared line under line.
#pragma once

#include "analysis/log_file.h"
#include "analysis/store.h"
#include "report/output.h"

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ruk {

// A deal line: the cells of a deal row in this order, joined by dealSeparator.
inline constexpr std::array<DealCell, 7> dealOrder = {
    downColorCell, colorCell, upCell, targetCell, downNumberCell, numberCell, firstPlayerCell,
};
inline constexpr std::string_view dealSeparator = "   ";

// The games a report shows, one block each, when its last log closed `closedInLastLog` games:
// every one but the last, none for fewer than two.
constexpr std::size_t reportedGames(std::size_t closedInLastLog) noexcept {
    return closedInLastLog < 2 ? 0 : closedInLastLog - 1;
}

// Appends `line` and CR LF to `out`. Throws std::bad_alloc only.
void stampa(Output& out, std::string_view line);

// Appends the whole report of `store` to `out`: nothing when the last log closed fewer than two
// games (gameCount < 2), otherwise one block for each game 0 .. gameCount - 2, each block being
// the deal line (cells 1, 5, 2, 3, 0, 4, 6 joined by three blanks), an empty line, the move line
// of every log 0 .. fileCount - 1 (empty where a log did not reach the game) and an empty line.
// Reads the store, changes nothing in it. Grows `out` once, to the exact final size.
// Throws std::bad_alloc only; `out` is unchanged then.
void stampafinale(const Store& store, Output& out);

namespace detail {
// stampafinale, with the blocks written by two threads at once, each half of them (`inHalves`),
// or by this one. stampafinale takes two where the report is large and a second processor is
// there for it.
void stampafinale(const Store& store, Output& out, bool inHalves);
} // namespace detail

// The report of the logs at `paths`, read in that order into a fresh analysis. Pass full paths:
// a log's role is read from its path. Throws FileError (naming the log that failed; the logs after
// it are not read), std::length_error (a log with more games than the store can count) and
// std::bad_alloc. Allocates the analysis and the report. `control`, when given, can stop the
// reading (then ReadCancelled is thrown), is told how far it has got and may lower the priority of
// the threads, the calling one's included (analysis/log_file.h).
Output reportOf(const std::vector<std::string>& paths, const ReadControl* control = nullptr);

} // namespace ruk
