// Which line of the text as it was shown each line of the text as the person has edited it is, so
// that a place in the edited text can be tied back to the report that was shown. No GUI toolkit.
//
// An edit within a line keeps the line what it was (its bytes may differ: the caller compares
// them where that matters). An edit that adds or removes line breaks keeps one old line at most,
// the one whose start it left standing:
//   - text with line breaks inserted into a line: the line stays where it starts, and the lines
//     after the first break are new; inserted at the very start of a line, the lines before its
//     old start are the new ones;
//   - text deleted across line breaks: the line where the deletion starts stays, and the lines it
//     joined to it are gone; but a deletion from a line's start up to the start of a later line
//     takes the lines before that one away, and that one stays.
// So Return at the end of a line adds the empty line after it; Return at its start adds the
// empty line before it, and deleting an empty line takes just that line away.
#pragma once

#include <cstddef>
#include <vector>

namespace ruk::ui {

class LineOrigins {
public:
    static constexpr std::size_t none = static_cast<std::size_t>(-1);

    // The text as shown, of `lines` lines: each line is itself.
    void reset(std::size_t lines);

    // The number of lines of the text as it is now.
    std::size_t count() const noexcept { return count_; }
    // Whether every line is still the line of the text as shown at its place (no edit added or
    // removed a line, or the edits undid each other).
    bool unmoved() const noexcept {
        return runs_.size() == 1 && runs_[0].start == 0 && runs_[0].origin == 0 &&
               runs_[0].length == count_;
    }
    // The line of the text as shown that line `line` of the text is now, or `none` for a line
    // that an edit made. O(log of the edits that added or removed lines).
    std::size_t originOf(std::size_t line) const noexcept;

    // After an edit that replaced lines `first` .. `first` + `removed` - 1 of the text as it was
    // with lines `first` .. `first` + `added` - 1 (an edit within line L is (L, 1, 1), inserting k
    // line breaks (L, 1, k + 1), deleting k (L, k + 1, 1)), in which old line `first` + `keptOld`
    // goes on as new line `first` + `keptNew` (`none`: no old line goes on). Throws
    // std::bad_alloc only.
    void edited(std::size_t first, std::size_t removed, std::size_t added, std::size_t keptOld,
                std::size_t keptNew);

    // Inserted text, at byte `at` of line `line` (as it stood: `at` is 0 at its start), with
    // `breaks` line breaks in it: edited() as the rules above have it.
    void inserted(std::size_t line, bool atLineStart, std::size_t breaks) {
        edited(line, 1, breaks + 1, 0, breaks > 0 && atLineStart ? breaks : 0);
    }
    // Deleted text from line `line` on, which held `breaks` line breaks; `atLineStart`: it began at
    // the start of that line; `endedAtBreak`: its last character ended a line.
    void deleted(std::size_t line, bool atLineStart, bool endedAtBreak, std::size_t breaks) {
        edited(line, breaks + 1, 1, breaks > 0 && atLineStart && endedAtBreak ? breaks : 0, 0);
    }

private:
    // Lines start .. start + length - 1 of the text now are lines origin .. of the text shown.
    struct Run {
        std::size_t start = 0;
        std::size_t origin = 0;
        std::size_t length = 0;
    };
    // In line order; the lines between them are new.
    std::vector<Run> runs_;
    std::vector<Run> scratch_;
    std::size_t count_ = 0;
};

} // namespace ruk::ui
