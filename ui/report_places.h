// Where a place of the text shown lies in the report that was shown, after the person's edits,
// and what the report's byte there came from (report/sources.h): the record of its logs behind a
// move, a card or the first player. ui/form.h keeps one for the report in the text area; the status
// line and the records of a game ask it. No GUI toolkit.
//
// The games are those the marks find in the text as it stands (ui/report_marks.h). Each is tied
// back to the report's own game by the line its deal line was when the report was shown
// (ui/line_origins.h): the report's game N is its N-th block. A block whose deal line an edit made
// (a game pasted, lines joined) is none of the report's games; a line in no block whose line was in
// a game of the report is in a game that an edit broke. A line of a game is the report's own when
// it is the same line of the same block as shown and holds the bytes that the records made (what a
// line's bytes should be is known from the game's records read again).
#pragma once

#include "report/sources.h"
#include "ui/line_origins.h"
#include "ui/report_marks.h"

#include <cstddef>
#include <memory>
#include <optional>
#include <string_view>

namespace ruk::ui {

// A byte of the text (a line and a column, in the report's own bytes) as a place of the report.
struct ReportPlace {
    static constexpr std::size_t none = ReportMarks::npos;
    // The block that the marks find at the line (from 0), or none.
    std::size_t block = none;
    // In a block: the report's own number of its game (from 1), or 0 where the block is none of
    // the report's games. In no block: the report's game that the line was in before an edit
    // broke that game, or 0 (outside every game of the report).
    std::size_t game = 0;
    // In a block: the line of the block (0 the deal line, 1 the empty line after it, 2 + f the
    // move line of log f, 2 + logs the last, empty line) and the byte in that line.
    std::size_t line = 0;
    std::size_t column = 0;
    // In a block: the line is not the report's line of that place (an edit moved it there or
    // made it), whatever its bytes.
    bool moved = false;

    bool inGame() const noexcept { return block != none && game != 0; }
    bool inBrokenGame() const noexcept { return block == none && game != 0; }
};

// What a byte of the report came from.
struct PlaceSource {
    ReportPlace place;
    // The sources of place.game, when the place is in one of the report's games and the report
    // has sources; they stay valid until the next call of ReportPlaces::game or sourceAt.
    const GameSources* game = nullptr;
    // The line is not as the report wrote it (moved, or its bytes edited): its bytes came from no
    // record. Known only with `game`.
    bool edited = false;
    // What the byte came from (ByteSource::Kind::none: nothing, or not known).
    ByteSource byte;
};

class ReportPlaces {
public:
    // The report just shown: `lines` lines, `games` blocks of `logs` move lines one after the
    // other from its first line (as the report writes them), and what its bytes came from (none: a
    // text that was not read from logs by this window: its places are found all the same, with no
    // sources). Throws std::bad_alloc only.
    void shown(std::size_t lines, std::size_t logs, std::size_t games,
               std::optional<ReportSources> sources);
    // A text that is no report (or none): nothing is found in it.
    void forget() noexcept;

    // What the edits move, as the text area tells them (see LineOrigins).
    LineOrigins& origins() noexcept { return origins_; }
    // The report's sources; null when it has none.
    const ReportSources* sources() const noexcept { return sources_ ? &*sources_ : nullptr; }

    // Where byte `column` of line `line` of the text (as `marks` judged it last) is. O(log games),
    // reads nothing.
    ReportPlace placeAt(const ReportMarks& marks, std::size_t line, std::size_t column) const;
    // The sources of the report's game `game` (1 to sources()->games()), read again (a few KB of
    // each log) unless it is the game asked last, whose sources are kept: null without sources.
    // What could not be read is told in them (LogGame). Throws std::bad_alloc only.
    const GameSources* game(std::size_t game);
    // Where the byte is and what it came from: `lineText` is the line's bytes as they stand, in
    // the report's own bytes. Throws std::bad_alloc only.
    PlaceSource sourceAt(const ReportMarks& marks, std::size_t line, std::size_t column,
                         std::string_view lineText);

private:
    std::size_t logs_ = 0;
    std::size_t games_ = 0; // the report's, when shown
    LineOrigins origins_;
    std::optional<ReportSources> sources_;
    std::unique_ptr<GameSources> last_; // the game asked last
};

// Whether `text` is the line that the report wrote at line `line` of game `game`'s block (see
// ReportPlace::line), as far as the game's records tell it: true too where they do not tell
// (a log that could not be read again, a game cut short).
bool isReportsLine(const GameSources& game, std::size_t line, std::string_view text);

} // namespace ruk::ui
