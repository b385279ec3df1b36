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
#include <cstdint>
#include <functional>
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
// line (4 bytes each for a text under 4 GB). Throws std::bad_alloc only.
class SplitLines final : public TextLines {
public:
    explicit SplitLines(std::string_view text);
    std::size_t count() const override { return count_; }
    std::string_view line(std::size_t index) const override;

private:
    std::size_t start(std::size_t index) const noexcept {
        return short_.empty() ? long_[index] : short_[index];
    }
    template <typename Offset> void split(std::vector<Offset>& starts);

    std::string_view text_;
    std::size_t count_ = 0;
    // Where each line starts; ends are found from the next. One of them is used.
    std::vector<std::uint32_t> short_;
    std::vector<std::size_t> long_;
};

// One game found in the text.
struct ReportBlock {
    std::size_t line = 0;   // its deal line
    bool disagrees = false; // its move lines are not all equal
};

// The blocks of a text and which of them disagree, kept up to date as the text is edited.
class ReportBlocks {
public:
    // Finds and judges every block of `files` move lines in `text`, and tells `reached` now and
    // then (when set) the first line that judging still reads. Throws std::bad_alloc only.
    void judge(const TextLines& text, std::size_t files,
               const std::function<void(std::size_t line)>& reached = {});

    // After an edit that replaced lines `first` .. `first + removed - 1` of the text judged
    // last with lines `first` .. `first + added - 1` of `text` (the text as it is now): finds and
    // judges the blocks again around those lines only, and moves the blocks after them by the
    // lines added or removed. An edit within one line is (line, 1, 1); typing a line break in it
    // (line, 1, 2). Reads the lines from a few before `first` to where the blocks found are the
    // same as before; the blocks after them are moved at once however many they are, and the
    // work of that is done later, one addition per block between this edit and the next one.
    // Returns the blocks it replaced: blocks `first` .. `first + removed - 1` of those before the
    // edit are now blocks `first` .. `first + added - 1` (those before and after them are the
    // same blocks, moved). Throws std::bad_alloc only.
    struct Replaced {
        std::size_t first = 0;
        std::size_t removed = 0;
        std::size_t added = 0;
    };
    Replaced edited(const TextLines& text, std::size_t first, std::size_t removed,
                    std::size_t added);

    // Forgets every block (a text that is not a report).
    void clear() noexcept;

    std::size_t files() const noexcept { return files_; }
    // The number of blocks, and block `index` (< count()) in text order. O(1).
    std::size_t count() const noexcept { return blocks_.size(); }
    ReportBlock block(std::size_t index) const noexcept {
        return {lineOf(index), (blocks_[index] & 1) != 0};
    }
    // The number of lines of a block.
    std::size_t blockLines() const noexcept { return files_ + 3; }
    // The position of the first move where the lines of block `index` of `text` (the text as
    // judged last) differ, or noDifference (report/differences.h).
    std::size_t firstDifferenceOf(const TextLines& text, std::size_t index) const;

    // The index of the block that `line` belongs to (deal line to closing empty line), or
    // npos. O(log blocks).
    std::size_t blockAt(std::size_t line) const noexcept;
    // The index of the first disagreeing block whose deal line comes after `line`, or npos.
    std::size_t nextDisagreeing(std::size_t line) const noexcept;
    // The index of the last disagreeing block whose deal line comes before `line`, or npos.
    std::size_t previousDisagreeing(std::size_t line) const noexcept;
    // The number of disagreeing blocks, and of those before block `index` (<= count()), this one
    // O(the blocks between `index` and the nearer end).
    std::size_t disagreeing() const noexcept { return disagreeing_; }
    std::size_t disagreeingBefore(std::size_t index) const noexcept;
    // The number of blocks whose deal line comes before `line`. O(log blocks).
    std::size_t blocksBefore(std::size_t line) const noexcept { return firstFrom(0, line, false); }

    static constexpr std::size_t npos = static_cast<std::size_t>(-1);

private:
    // A block as kept: its deal line times two, plus one when it disagrees; from step_.from on,
    // short of the lines that edits before it moved it by.
    using Kept = std::uint64_t;
    // Blocks from `from` on are kept `lines` * 2 short (modulo 2^64: edits may move them back).
    struct Step {
        std::size_t from = 0;
        Kept lines = 0;
    };

    static Kept kept(const ReportBlock& block) noexcept {
        return (Kept{block.line} << 1) | Kept{block.disagrees};
    }
    std::size_t lineOf(std::size_t index) const noexcept {
        return static_cast<std::size_t>(
            (blocks_[index] + (index >= step_.from ? step_.lines << 1 : 0)) >> 1);
    }
    // The first index from `from` on whose block's deal line is not before `line` (not after,
    // with `after`).
    std::size_t firstFrom(std::size_t from, std::size_t line, bool after) const noexcept;
    // Moves the blocks from index `from` on by `lines` (modulo 2^64).
    void move(std::size_t from, Kept lines) noexcept;
    bool startsBlock(const TextLines& text, std::size_t line) const;
    ReportBlock judgeBlock(const TextLines& text, std::size_t line) const;
    // True when reading the text judged last stopped at `line`: a block starts there or it is
    // not inside a block.
    bool readingStoppedAt(std::size_t line) const noexcept;

    std::size_t files_ = 0;
    // In text order. Why one flat vector: binary searches, and 8 bytes a game (16 MB for 2 M).
    std::vector<Kept> blocks_;
    Step step_;
    std::size_t disagreeing_ = 0;
    // Scratch room: the blocks found around an edit, and the move lines of one block, so that
    // judging allocates nothing per block.
    std::vector<Kept> found_;
    mutable std::vector<std::string_view> moveLines_;
};

} // namespace ruk
