#include "report/blocks.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace ruk {

SplitLines::SplitLines(std::string_view text) : text_(text) {
    if (text.size() <= std::numeric_limits<std::uint32_t>::max()) {
        split(short_);
    } else {
        split(long_);
    }
}

template <typename Offset> void SplitLines::split(std::vector<Offset>& starts) {
    const std::string_view text = text_;
    // About one line per 12 to 25 bytes in a report; a guess that spares most regrowing.
    starts.reserve(text.size() / 12 + 1);
    starts.push_back(0);
    const char* const begin = text.data();
    const char* const end = begin + text.size();
    const char* p = begin;
    while (p < end) {
        // memchr finds the next LF fast; a lone CR before it is a line break too.
        const auto* lf =
            static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)));
        const char* const stop = lf != nullptr ? lf : end;
        const auto* cr =
            static_cast<const char*>(std::memchr(p, '\r', static_cast<std::size_t>(stop - p)));
        while (cr != nullptr && cr + 1 < stop) { // lone CRs inside the line
            starts.push_back(static_cast<Offset>(cr + 1 - begin));
            cr = static_cast<const char*>(
                std::memchr(cr + 1, '\r', static_cast<std::size_t>(stop - cr - 1)));
        }
        if (lf == nullptr) {
            if (cr != nullptr) { // a CR at the very end
                starts.push_back(static_cast<Offset>(text.size()));
            }
            break;
        }
        starts.push_back(static_cast<Offset>(lf + 1 - begin));
        p = lf + 1;
    }
    count_ = starts.size();
}

std::string_view SplitLines::line(std::size_t index) const {
    const std::size_t from = start(index);
    std::size_t end = index + 1 < count_ ? start(index + 1) : text_.size();
    // Take off the line break: LF, CR LF or CR.
    if (end > from && text_[end - 1] == '\n') {
        --end;
    }
    if (end > from && text_[end - 1] == '\r' && index + 1 < count_) {
        --end;
    }
    return text_.substr(from, end - from);
}

bool ReportBlocks::startsBlock(const TextLines& text, std::size_t line) const {
    const std::size_t last = line + files_ + 2;
    return last < text.count() && text.line(line + 1).empty() && text.line(last).empty() &&
           text.line(line).find("   ") != std::string_view::npos;
}

ReportBlock ReportBlocks::judgeBlock(const TextLines& text, std::size_t line) const {
    moveLines_.clear();
    for (std::size_t file = 0; file < files_; ++file) {
        moveLines_.push_back(text.line(line + 2 + file));
    }
    return {line, firstDifference(moveLines_) != noDifference};
}

std::size_t ReportBlocks::firstDifferenceOf(const TextLines& text, std::size_t index) const {
    const std::size_t line = lineOf(index);
    moveLines_.clear();
    for (std::size_t file = 0; file < files_; ++file) {
        moveLines_.push_back(text.line(line + 2 + file));
    }
    return firstDifference(moveLines_);
}

void ReportBlocks::judge(const TextLines& text, std::size_t files,
                         const std::function<void(std::size_t line)>& reached) {
    clear();
    files_ = files;
    moveLines_.reserve(files);
    if (files == 0) {
        return;
    }
    const std::size_t count = text.count();
    blocks_.reserve(count / blockLines() + 1);
    constexpr std::size_t tellEvery = 1 << 16; // lines
    std::size_t told = 0;
    for (std::size_t line = 0; line < count;) {
        if (reached && line >= told + tellEvery) {
            reached(line);
            told = line;
        }
        if (startsBlock(text, line)) {
            const ReportBlock block = judgeBlock(text, line);
            blocks_.push_back(kept(block));
            disagreeing_ += block.disagrees ? 1 : 0;
            line += blockLines();
        } else {
            ++line;
        }
    }
    step_ = {blocks_.size(), 0};
}

void ReportBlocks::clear() noexcept {
    files_ = 0;
    blocks_ = {}; // and its memory: the next report may be made meanwhile
    step_ = {};
    disagreeing_ = 0;
}

std::size_t ReportBlocks::firstFrom(std::size_t from, std::size_t line, bool after) const noexcept {
    // Deal lines rise with the index, the blocks kept short included.
    std::size_t low = from;
    std::size_t high = blocks_.size();
    while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        const std::size_t at = lineOf(middle);
        if (after ? at <= line : at < line) {
            low = middle + 1;
        } else {
            high = middle;
        }
    }
    return low;
}

void ReportBlocks::move(std::size_t from, Kept lines) noexcept {
    // One step is kept: the blocks between it and `from` are moved now, so that the cost of an
    // edit is the blocks between it and the one before, not all the blocks after it.
    const std::size_t to = std::min(step_.from, blocks_.size());
    if (from <= to) {
        for (std::size_t i = from; i < to; ++i) {
            blocks_[i] -= step_.lines << 1; // kept short of the step from now on
        }
    } else {
        for (std::size_t i = to; i < from; ++i) {
            blocks_[i] += step_.lines << 1; // no longer behind the step
        }
    }
    step_ = {from, step_.lines + lines};
}

bool ReportBlocks::readingStoppedAt(std::size_t line) const noexcept {
    const std::size_t after = firstFrom(0, line, true);
    if (after == 0) {
        return true;
    }
    const std::size_t start = lineOf(after - 1);
    return line == start || line >= start + blockLines();
}

ReportBlocks::Replaced ReportBlocks::edited(const TextLines& text, std::size_t first,
                                            std::size_t removed, std::size_t added) {
    if (files_ == 0) {
        return {};
    }
    const std::size_t span = blockLines();
    // Whether a line starts a block depends on it and the F + 2 lines after it. The blocks kept
    // as they are end before the edit, and so does all they read.
    const std::size_t keptEnd = first >= span - 1 ? firstFrom(0, first - (span - 1), false) : 0;
    const std::size_t keptUntil = keptEnd == 0 ? 0 : lineOf(keptEnd - 1) + span;
    // Read again from a line where the last reading stopped, early enough that a block reaching
    // into the edit starts after it.
    std::size_t line = std::max(keptUntil, first >= span ? first - span : 0);

    found_.clear();
    std::size_t foundDisagreeing = 0;
    const std::size_t count = text.count();
    const std::size_t unchanged = first + added; // the first line after the edit
    std::size_t resumeOld = npos;                // where the last reading goes on unchanged
    while (line < count) {
        if (line >= unchanged) {
            // Everything from this line on is as it was, `added - removed` lines further on; if
            // the last reading stopped at that line, it read the rest as this one would.
            const std::size_t old = line - added + removed;
            if (readingStoppedAt(old)) {
                resumeOld = old;
                break;
            }
        }
        if (startsBlock(text, line)) {
            const ReportBlock block = judgeBlock(text, line);
            found_.push_back(kept(block));
            foundDisagreeing += block.disagrees ? 1 : 0;
            line += span;
        } else {
            ++line;
        }
    }

    const std::size_t resume =
        resumeOld == npos ? blocks_.size() : firstFrom(keptEnd, resumeOld, false);
    for (std::size_t i = keptEnd; i < resume; ++i) {
        disagreeing_ -= (blocks_[i] & 1) != 0 ? 1 : 0;
    }
    disagreeing_ += foundDisagreeing;
    if (added != removed) {
        move(resume, Kept{added} - Kept{removed});
    } else {
        move(resume, 0);
    }
    // The blocks found in place of those read again, all before the step: copied over them, and
    // only the surplus or the shortfall moves the blocks after them (an edit within a game moves
    // none).
    const std::size_t replaced = resume - keptEnd;
    const std::size_t kept = std::min(replaced, found_.size());
    std::copy_n(found_.begin(), kept, blocks_.begin() + static_cast<std::ptrdiff_t>(keptEnd));
    const auto end = blocks_.begin() + static_cast<std::ptrdiff_t>(keptEnd + kept);
    if (found_.size() > kept) {
        blocks_.insert(end, found_.begin() + static_cast<std::ptrdiff_t>(kept), found_.end());
        step_.from += found_.size() - kept;
    } else {
        blocks_.erase(end, end + static_cast<std::ptrdiff_t>(replaced - kept));
        step_.from -= replaced - kept;
    }
    return {keptEnd, replaced, found_.size()};
}

std::size_t ReportBlocks::blockAt(std::size_t line) const noexcept {
    const std::size_t after = firstFrom(0, line, true);
    if (after == 0) {
        return npos;
    }
    return line < lineOf(after - 1) + blockLines() ? after - 1 : npos;
}

std::size_t ReportBlocks::nextDisagreeing(std::size_t line) const noexcept {
    for (std::size_t i = firstFrom(0, line, true); i < blocks_.size(); ++i) {
        if ((blocks_[i] & 1) != 0) {
            return i;
        }
    }
    return npos;
}

std::size_t ReportBlocks::previousDisagreeing(std::size_t line) const noexcept {
    for (std::size_t i = firstFrom(0, line, false); i > 0; --i) {
        if ((blocks_[i - 1] & 1) != 0) {
            return i - 1;
        }
    }
    return npos;
}

std::size_t ReportBlocks::disagreeingBefore(std::size_t index) const noexcept {
    const auto disagrees = [](Kept block) { return (block & 1) != 0; };
    const auto middle = blocks_.begin() + static_cast<std::ptrdiff_t>(index);
    if (index <= blocks_.size() / 2) {
        return static_cast<std::size_t>(std::count_if(blocks_.begin(), middle, disagrees));
    }
    return disagreeing_ - static_cast<std::size_t>(std::count_if(middle, blocks_.end(), disagrees));
}

} // namespace ruk
