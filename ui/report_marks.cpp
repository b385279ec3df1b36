/*
 * Finds the logs whose move line departs from the reference line of a disagreeing game, and keeps
 * them as one bit per log and block, with a count per log. The judge method fills both for the
 * whole text, and edited redoes only the blocks that an edit replaced, so the other methods rely
 * on one of them having seen the text as it stands. The boxes are not stored: line aligns a move
 * line anew at each call.
 */
#include "ui/report_marks.h"

#include "report/differences.h"

#include <algorithm>
#include <utility>

namespace ruk {

namespace {

// Whether line `log` of a disagreeing game's move lines is one of its odd ones: it differs from
// the reference line, or there is none.
bool isOdd(std::span<const std::string_view> lines, std::size_t reference, std::size_t log) {
    // With no reference every log is odd; testing that first keeps noReference from being used as
    // an index.
    return reference == noReference || lines[log] != lines[reference];
}

} // namespace

void ReportMarks::judge(const TextLines& text, std::vector<std::string> logNames,
                        const std::function<void(std::size_t line)>& reached) {
    logNames_ = std::move(logNames);
    odd_.clear();
    oddGames_.assign(logNames_.size(), 0);
    oddBytes_ = (logNames_.size() + 7) / 8;
    blocks_.judge(text, logNames_.size(), reached);
    odd_.resize(blocks_.count() * oddBytes_);
    judgeOdd(text, 0, blocks_.count());
}

void ReportMarks::edited(const TextLines& text, std::size_t first, std::size_t removed,
                         std::size_t added) {
    const ReportBlocks::Replaced replaced = blocks_.edited(text, first, removed, added);
    if (replaced.removed == 0 && replaced.added == 0) {
        return;
    }
    // The old bits tell which counts to lower, so this comes before odd_ is resized or judged
    // again.
    uncountOdd(replaced.first, replaced.removed);
    const auto at = odd_.begin() + static_cast<std::ptrdiff_t>(replaced.first * oddBytes_);
    // Only the surplus is inserted or erased, so that later blocks' bits keep matching their block
    // numbers. With 2 bytes a block, 3 blocks removed and 1 added, 2 bytes are kept and the next 4
    // erased.
    const std::size_t kept = std::min(replaced.removed, replaced.added) * oddBytes_;
    if (replaced.added > replaced.removed) {
        odd_.insert(at + static_cast<std::ptrdiff_t>(kept),
                    (replaced.added - replaced.removed) * oddBytes_, 0);
    } else {
        const auto from = at + static_cast<std::ptrdiff_t>(kept);
        odd_.erase(from, from + static_cast<std::ptrdiff_t>((replaced.removed - replaced.added) *
                                                            oddBytes_));
    }
    judgeOdd(text, replaced.first, replaced.added);
}

void ReportMarks::readMoveLines(const TextLines& text, std::size_t dealLine) const {
    moveLines_.clear();
    for (std::size_t log = 0; log < blocks_.files(); ++log) {
        moveLines_.push_back(text.line(dealLine + 2 + log));
    }
}

void ReportMarks::judgeOdd(const TextLines& text, std::size_t first, std::size_t count) {
    for (std::size_t block = first; block < first + count; ++block) {
        unsigned char* const bits = odd_.data() + block * oddBytes_;
        // After an edit these bytes can still hold a replaced block's bits. The counts are not
        // reset here: the caller has zeroed them or taken the old bits off.
        std::fill_n(bits, oddBytes_, 0);
        const ReportBlock game = blocks_.block(block);
        if (!game.disagrees) {
            continue;
        }
        readMoveLines(text, game.line);
        const std::size_t reference = referenceLine(moveLines_);
        for (std::size_t log = 0; log < moveLines_.size(); ++log) {
            if (isOdd(moveLines_, reference, log)) {
                bits[log / 8] |= static_cast<unsigned char>(1u << (log % 8));
                ++oddGames_[log];
            }
        }
    }
}

void ReportMarks::uncountOdd(std::size_t first, std::size_t count) noexcept {
    for (std::size_t block = first; block < first + count; ++block) {
        for (std::size_t log = 0; log < oddGames_.size(); ++log) {
            oddGames_[log] -= odd(block, log) ? 1 : 0;
        }
    }
}

ReportMarks::Line ReportMarks::line(const TextLines& text, std::size_t index) const {
    Line shown;
    const std::size_t block = blocks_.blockAt(index);
    if (block == npos) {
        return shown;
    }
    const ReportBlock game = blocks_.block(block);
    // With 3 logs, offset 0 is the deal line and 2 to 4 are the move lines; 1 and 5 are empty
    // lines, returned as LineKind::other with game 0.
    const std::size_t offset = index - game.line;
    if (offset == 0) {
        shown.kind = LineKind::deal;
    } else if (offset >= 2 && offset < 2 + blocks_.files()) {
        shown.kind = LineKind::move;
        shown.log = offset - 2;
        if (game.disagrees) {
            readMoveLines(text, game.line);
            const std::size_t reference = referenceLine(moveLines_);
            const std::string_view moves = moveLines_[shown.log];
            shown.disagrees = isOdd(moveLines_, reference, shown.log);
            if (reference != noReference) {
                align(moves, moveLines_[reference], shown.differences);
            } else {
                // With the first log's line; the first log's own with the first that differs.
                std::size_t other = 0;
                if (shown.log == 0) {
                    // For lines A, A, B the first log is aligned with B, at index 2.
                    while (other + 1 < moveLines_.size() && moveLines_[other] == moves) {
                        ++other;
                    }
                }
                align(moves, moveLines_[other], shown.differences);
            }
        }
    } else {
        return shown;
    }
    shown.game = block + 1;
    return shown;
}

std::string ReportMarks::marginText(const Line& line) const {
    switch (line.kind) {
    case LineKind::deal:
        return std::to_string(line.game);
    case LineKind::move:
        return logNames_[line.log];
    case LineKind::other:
        break;
    }
    return {};
}

std::size_t ReportMarks::nextDisagreement(std::size_t caretLine) const noexcept {
    std::size_t block = blocks_.nextDisagreeing(caretLine);
    if (block == npos && blocks_.count() > 0) {
        // Round to the first: the first disagreeing game from the first deal line on.
        const ReportBlock first = blocks_.block(0);
        // The search starts after the line it is given, so block 0 has to be tested by itself.
        block = first.disagrees ? 0 : blocks_.nextDisagreeing(first.line);
    }
    return block == npos ? npos : blocks_.block(block).line;
}

std::size_t ReportMarks::previousDisagreement(std::size_t caretLine) const noexcept {
    const std::size_t current = blocks_.blockAt(caretLine);
    // Searching from the deal line takes a caret on a move line to the game before, not to the top
    // of its own.
    const std::size_t from = current == npos ? caretLine : blocks_.block(current).line;
    std::size_t block = blocks_.previousDisagreeing(from);
    if (block == npos) {
        block = blocks_.previousDisagreeing(npos); // round to the last
    }
    return block == npos ? npos : blocks_.block(block).line;
}

std::size_t ReportMarks::disagreeingGames() const noexcept {
    return blocks_.disagreeing();
}

std::size_t ReportMarks::disagreementIndex(std::size_t dealLine) const noexcept {
    // If games 1, 3 and 4 disagree, game 4's deal line has three blocks before it, two of them
    // disagreeing, so its place is 2.
    return blocks_.disagreeingBefore(blocks_.blocksBefore(dealLine));
}

} // namespace ruk
