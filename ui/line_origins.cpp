/*
 * Keeps the text as sorted runs of lines whose shown numbers rise in step, so that a lookup is a
 * binary search. Each edit that changes line breaks rebuilds the list in scratch_ from the runs
 * before it, the one kept line and the shifted runs after it.
 */
#include "ui/line_origins.h"

#include <algorithm>

namespace ruk::ui {

void LineOrigins::reset(std::size_t lines) {
    runs_.assign(1, Run{0, 0, lines});
    count_ = lines;
}

std::size_t LineOrigins::originOf(std::size_t line) const noexcept {
    const auto after =
        std::upper_bound(runs_.begin(), runs_.end(), line,
                         [](std::size_t l, const Run& run) { return l < run.start; });
    // No run starts at or before the line, as with new lines at the top.
    if (after == runs_.begin()) {
        return none;
    }
    const Run& run = *(after - 1);
    return line - run.start < run.length ? run.origin + (line - run.start) : none;
}

void LineOrigins::edited(std::size_t first, std::size_t removed, std::size_t added,
                         std::size_t keptOld, std::size_t keptNew) {
    if (removed == 1 && added == 1 && keptOld == 0 && keptNew == 0) {
        return; // an edit within a line
    }
    const std::size_t end = first + removed; // the first old line after the edit
    const std::size_t kept = keptOld == none ? none : originOf(first + keptOld);
    scratch_.clear();
    const auto append = [this](Run run) {
        if (run.length == 0) {
            return;
        }
        if (!scratch_.empty()) {
            Run& last = scratch_.back();
            // Joining runs that touch in both numberings lets edits that undo each other end in
            // one run, which unmoved() needs.
            if (last.start + last.length == run.start && last.origin + last.length == run.origin) {
                last.length += run.length;
                return;
            }
        }
        scratch_.push_back(run);
    };
    bool keptPlaced = kept == none;
    const auto placeKept = [&] {
        if (!keptPlaced) {
            append(Run{first + keptNew, kept, 1});
            keptPlaced = true;
        }
    };
    for (const Run& run : runs_) {
        const std::size_t runEnd = run.start + run.length;
        // The part before the edit, as it was.
        if (run.start < first) {
            append(Run{run.start, run.origin, std::min(runEnd, first) - run.start});
        }
        // The part after it, moved by the lines added or removed.
        if (runEnd > end) {
            // Placed before the first later run, to keep the starts sorted.
            placeKept();
            const std::size_t from = std::max(run.start, end);
            append(Run{from - removed + added, run.origin + (from - run.start), runEnd - from});
        }
    }
    placeKept();
    // Until this swap runs_ is untouched, so a failed allocation leaves the old mapping.
    runs_.swap(scratch_);
    count_ = count_ - removed + added;
}

} // namespace ruk::ui
