#include "ui/report_marks.h"

#include "report/differences.h"

#include <algorithm>
#include <utility>

namespace ruk {

void ReportMarks::judge(const TextLines& text, std::vector<std::string> logNames,
                        const std::function<void(std::size_t line)>& reached) {
    logNames_ = std::move(logNames);
    blocks_.judge(text, logNames_.size(), reached);
}

void ReportMarks::edited(const TextLines& text, std::size_t first, std::size_t removed,
                         std::size_t added) {
    blocks_.edited(text, first, removed, added);
}

ReportMarks::Line ReportMarks::line(const TextLines& text, std::size_t index) const {
    Line shown;
    const std::size_t block = blocks_.blockAt(index);
    if (block == npos) {
        return shown;
    }
    const ReportBlock game = blocks_.block(block);
    const std::size_t offset = index - game.line;
    if (offset == 0) {
        shown.kind = LineKind::deal;
    } else if (offset >= 2 && offset < 2 + blocks_.files()) {
        shown.kind = LineKind::move;
        shown.log = offset - 2;
        if (game.disagrees) {
            moveLines_.clear();
            for (std::size_t log = 0; log < blocks_.files(); ++log) {
                moveLines_.push_back(text.line(game.line + 2 + log));
            }
            const std::size_t reference = referenceLine(moveLines_);
            const std::string_view moves = moveLines_[shown.log];
            if (reference != noReference) {
                shown.disagrees = moves != moveLines_[reference];
                align(moves, moveLines_[reference], shown.differences);
            } else {
                // With the first log's line; the first log's own with the first that differs.
                shown.disagrees = true;
                std::size_t other = 0;
                if (shown.log == 0) {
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
        block = first.disagrees ? 0 : blocks_.nextDisagreeing(first.line);
    }
    return block == npos ? npos : blocks_.block(block).line;
}

std::size_t ReportMarks::previousDisagreement(std::size_t caretLine) const noexcept {
    const std::size_t current = blocks_.blockAt(caretLine);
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
    return blocks_.disagreeingBefore(blocks_.blocksBefore(dealLine));
}

} // namespace ruk
