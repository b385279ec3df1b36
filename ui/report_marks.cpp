#include "ui/report_marks.h"

#include "report/differences.h"

#include <utility>

namespace ruk {

void ReportMarks::judge(const TextLines& text, std::vector<std::string> logNames) {
    logNames_ = std::move(logNames);
    blocks_.judge(text, logNames_.size());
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
    const ReportBlock& game = blocks_.blocks()[block];
    const std::size_t offset = index - game.line;
    if (offset == 0) {
        shown.kind = LineKind::deal;
    } else if (offset >= 2 && offset < 2 + blocks_.files()) {
        shown.kind = LineKind::move;
        shown.log = offset - 2;
        if (game.disagrees()) {
            const std::string_view moves = text.line(index);
            shown.disagrees = true;
            shown.boxFrom = moveOffset(moves, game.firstDifference);
            shown.boxTo = moves.size();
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
    if (block == npos && !blocks_.blocks().empty()) {
        // Round to the first: the first disagreeing game from the first deal line on.
        const std::size_t firstDeal = blocks_.blocks().front().line;
        block = blocks_.blocks().front().disagrees() ? 0 : blocks_.nextDisagreeing(firstDeal);
    }
    return block == npos ? npos : blocks_.blocks()[block].line;
}

std::size_t ReportMarks::previousDisagreement(std::size_t caretLine) const noexcept {
    const std::size_t current = blocks_.blockAt(caretLine);
    const std::size_t from = current == npos ? caretLine : blocks_.blocks()[current].line;
    std::size_t block = blocks_.previousDisagreeing(from);
    if (block == npos) {
        block = blocks_.previousDisagreeing(npos); // round to the last
    }
    return block == npos ? npos : blocks_.blocks()[block].line;
}

} // namespace ruk
