// The games of a report found in its text, and judged: the report as written, or as a person
// edited it in the window.
//
// Lines: the text is split at every line break (CR LF, LF or a lone CR), as an editor splits
// it; the text after the last break is one more line, empty when the text ends with a break.
//
// Blocks: the report of F logs is a series of blocks of F + 3 lines: a deal line, an empty line,
// F move lines (each may be empty) and an empty line. Edited text is read as it stands: a block
// starts at line i when
//   - line i holds three blanks in a row (a deal line holds six such separators; a move line,
//     made of move codes, holds none),
//   - line i + 1 and line i + F + 2 exist and are empty;
// its move lines are then lines i + 2 to i + F + 1. The text is read from its first line: a line
// that starts a block is taken with its block and reading goes on after the block; any other
// line is passed over. So the report as written gives exactly its own blocks; a block that an
// edit broke (a deleted or added line) is no longer a block, and the blocks after it are found
// as before, since no move line can pass for a deal line. A game's number is its block's place
// (from 1) among the blocks found.
//
// With F = 0 no block is ever found (a report always has at least one log).
#pragma once

#include "report/differences.h"

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ruk {

// The lines of a text, by number from 0.
class TextLines {
public:
    virtual ~TextLines() = default;
    // The number of lines (at least 1: empty text is one empty line).
    virtual std::size_t count() const = 0;
    // Line `index` (< count()) without its line break. The view stays valid as long as this
    // object lives and the text does not change.
    virtual std::string_view line(std::size_t index) const = 0;
};

// The lines of text held in one piece. Finds them all at once: one allocation, of one offset per
// line. Throws std::bad_alloc only.
class SplitLines final : public TextLines {
public:
    explicit SplitLines(std::string_view text);
    std::size_t count() const override { return starts_.size(); }
    std::string_view line(std::size_t index) const override;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_; // where each line starts; ends are found from the next
};

// One game found in the text.
struct ReportBlock {
    std::size_t line = 0;                       // its deal line
    std::size_t firstDifference = noDifference; // the first differing move (from 0)
    bool disagrees() const noexcept { return firstDifference != noDifference; }
};

// The blocks of a text and which of them disagree, kept up to date as the text is edited.
class ReportBlocks {
public:
    // Finds and judges every block of `files` move lines in `text`. Throws std::bad_alloc only.
    void judge(const TextLines& text, std::size_t files);

    // After an edit that replaced lines `first` .. `first + removed - 1` of the text judged
    // last with lines `first` .. `first + added - 1` of `text` (the text as it is now): finds and
    // judges the blocks again around those lines only, and moves the blocks after them by the
    // lines added or removed. An edit within one line is (line, 1, 1); typing a line break in it
    // (line, 1, 2). Reads the lines from a few before `first` to where the blocks found are the
    // same as before; the work beyond that is one addition per later block. Throws
    // std::bad_alloc only.
    void edited(const TextLines& text, std::size_t first, std::size_t removed, std::size_t added);

    // Forgets every block (a text that is not a report).
    void clear() noexcept;

    std::size_t files() const noexcept { return files_; }
    // The blocks in text order.
    std::span<const ReportBlock> blocks() const noexcept { return blocks_; }
    // The number of lines of a block.
    std::size_t blockLines() const noexcept { return files_ + 3; }

    // The index of the block that `line` belongs to (deal line to closing empty line), or
    // npos. O(log blocks).
    std::size_t blockAt(std::size_t line) const noexcept;
    // The index of the first disagreeing block whose deal line comes after `line`, or npos.
    std::size_t nextDisagreeing(std::size_t line) const noexcept;
    // The index of the last disagreeing block whose deal line comes before `line`, or npos.
    std::size_t previousDisagreeing(std::size_t line) const noexcept;

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    bool startsBlock(const TextLines& text, std::size_t line) const;
    ReportBlock judgeBlock(const TextLines& text, std::size_t line) const;
    // True when reading the text judged last stopped at `line`: a block starts there or it is
    // not inside a block.
    bool readingStoppedAt(std::size_t line) const noexcept;

    std::size_t files_ = 0;
    // In text order. Why one flat vector: a lookup is a binary search, and moving the blocks after
    // an edit that adds or removes lines is one addition per block, a fraction of a millisecond
    // for the quarter of a million blocks of a million-line report.
    std::vector<ReportBlock> blocks_;
    // Scratch room for the move lines of one block, so that judging allocates nothing per block.
    mutable std::vector<std::string_view> moveLines_;
};

} // namespace ruk
