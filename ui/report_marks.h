// What a window shows beside and over a report's text, for display only (the text itself and
// what Save as writes never change): the game's number beside its deal line and the log's file
// name beside each move line; in a game whose logs disagree, a mark on the odd logs' move lines
// (those that differ from the line most logs share, or every line when no line has a majority),
// a box around each of their changed or added moves and a thin mark where moves are missing
// (report/alignment.h); and where F8 and Shift+F8 go. No GUI toolkit: each window asks this for
// the lines it shows and draws them its own way.
//
// The games are the blocks of report/blocks.h, found in the text as it stands; after an edit
// only the lines around it are judged again.
#pragma once

#include "report/alignment.h"
#include "report/blocks.h"

#include <cstddef>
#include <span>
#include <string>
#include <vector>

namespace ruk {

class ReportMarks {
public:
    enum class LineKind {
        other, // an empty line of a block, or a line outside every block
        deal,
        move,
    };

    // How one line is shown.
    struct Line {
        LineKind kind = LineKind::other;
        std::size_t game = 0; // the game's number, from 1 (deal and move lines)
        std::size_t log = 0;  // a move line's log, from 0
        // A move line of a disagreeing game that differs from the game's reference line (or
        // any of its lines, when there is none): marked as a whole.
        bool disagrees = false;
        // Where it differs, in bytes of the line: its changed or added moves (boxed) and where
        // moves are missing. Aligned with the reference line; with none, with the first log's
        // line (the first log's own, with the first line that differs from it).
        LineAlignment differences;
    };

    // The report just shown: `text`, written for the logs named `logNames` in their order (one
    // move line per log in each block). No names: the text is no report, and has no marks.
    // Throws std::bad_alloc only.
    // `reached` as ReportBlocks::judge has it.
    void judge(const TextLines& text, std::vector<std::string> logNames,
               const std::function<void(std::size_t line)>& reached = {});

    // After an edit of the text (see ReportBlocks::edited). Throws std::bad_alloc only.
    void edited(const TextLines& text, std::size_t first, std::size_t removed, std::size_t added);

    // How line `index` of `text` (the text as judged last) is shown. O(log games), and for the
    // move line of a disagreeing game its alignment. Throws std::bad_alloc only.
    Line line(const TextLines& text, std::size_t index) const;

    // The index of the game (from 0) whose block holds `line`, or npos.
    std::size_t gameAt(std::size_t line) const noexcept { return blocks_.blockAt(line); }
    // The number of disagreeing games, and the place (from 0) among them of the disagreeing game
    // whose deal line is `dealLine`, O(the games between it and the nearer end).
    std::size_t disagreeingGames() const noexcept;
    std::size_t disagreementIndex(std::size_t dealLine) const noexcept;

    // The text beside a line: the game's number beside its deal line, the log's name beside a
    // move line, nothing beside the others. Throws std::bad_alloc only.
    std::string marginText(const Line& line) const;

    // Whether log `log`'s move line is marked in block `block` (< games()): the game disagrees
    // and its line is one of the odd ones (Line::disagrees). O(1).
    bool odd(std::size_t block, std::size_t log) const noexcept {
        return (odd_[block * oddBytes_ + log / 8] >> (log % 8) & 1) != 0;
    }
    // By log, the number of games in which its move line is marked. O(1): kept as the games are
    // judged, and after an edit for the games judged again.
    std::span<const std::size_t> oddGames() const noexcept { return oddGames_; }

    // The logs' names, and the number of games, to size the margin by.
    std::span<const std::string> logNames() const noexcept { return logNames_; }
    std::size_t games() const noexcept { return blocks_.count(); }
    const ReportBlocks& blocks() const noexcept { return blocks_; }

    // F8 and Shift+F8 from the caret's line: the deal line of the next disagreeing game after
    // `caretLine`, or of the last one before the game that holds `caretLine` (or before the line
    // itself, outside every game). Both go round from the last game to the first and back; npos
    // when no game disagrees.
    std::size_t nextDisagreement(std::size_t caretLine) const noexcept;
    std::size_t previousDisagreement(std::size_t caretLine) const noexcept;
    // The last line (the closing empty line) of the game whose deal line is `dealLine`.
    std::size_t lastLineOf(std::size_t dealLine) const noexcept {
        return dealLine + blocks_.blockLines() - 1;
    }

    static constexpr std::size_t npos = ReportBlocks::npos;

private:
    // Marks the odd logs of blocks `first` .. `first` + `count` - 1 in odd_ and counts them.
    void judgeOdd(const TextLines& text, std::size_t first, std::size_t count);
    // Forgets the odd logs of those blocks from the counts.
    void uncountOdd(std::size_t first, std::size_t count) noexcept;
    // The move lines of the block whose deal line is `dealLine`, into moveLines_.
    void readMoveLines(const TextLines& text, std::size_t dealLine) const;

    std::vector<std::string> logNames_;
    ReportBlocks blocks_;
    // Per block, one bit per log (oddBytes_ bytes a block): the log's line is marked.
    std::vector<unsigned char> odd_;
    std::size_t oddBytes_ = 0;
    std::vector<std::size_t> oddGames_;
    // Scratch room for the move lines of one game.
    mutable std::vector<std::string_view> moveLines_;
};

} // namespace ruk
