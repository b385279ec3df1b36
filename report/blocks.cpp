#include "report/blocks.h"

#include <algorithm>
#include <cstring>

namespace ruk {

SplitLines::SplitLines(std::string_view text) : text_(text) {
    // About one line per 25 bytes in a report; a guess that spares most regrowing.
    starts_.reserve(text.size() / 16 + 1);
    starts_.push_back(0);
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
            starts_.push_back(static_cast<std::size_t>(cr + 1 - begin));
            cr = static_cast<const char*>(
                std::memchr(cr + 1, '\r', static_cast<std::size_t>(stop - cr - 1)));
        }
        if (lf == nullptr) {
            if (cr != nullptr) { // a CR at the very end
                starts_.push_back(text.size());
            }
            break;
        }
        starts_.push_back(static_cast<std::size_t>(lf + 1 - begin));
        p = lf + 1;
    }
}

std::string_view SplitLines::line(std::size_t index) const {
    const std::size_t start = starts_[index];
    std::size_t end = index + 1 < starts_.size() ? starts_[index + 1] : text_.size();
    // Take off the line break: LF, CR LF or CR.
    if (end > start && text_[end - 1] == '\n') {
        --end;
    }
    if (end > start && text_[end - 1] == '\r' && index + 1 < starts_.size()) {
        --end;
    }
    return text_.substr(start, end - start);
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
    return {line, firstDifference(moveLines_)};
}

void ReportBlocks::judge(const TextLines& text, std::size_t files) {
    files_ = files;
    blocks_.clear();
    moveLines_.reserve(files);
    if (files == 0) {
        return;
    }
    const std::size_t count = text.count();
    for (std::size_t line = 0; line < count;) {
        if (startsBlock(text, line)) {
            blocks_.push_back(judgeBlock(text, line));
            line += blockLines();
        } else {
            ++line;
        }
    }
}

void ReportBlocks::clear() noexcept {
    files_ = 0;
    blocks_.clear();
}

bool ReportBlocks::readingStoppedAt(std::size_t line) const noexcept {
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), line,
                         [](std::size_t l, const ReportBlock& block) { return l < block.line; });
    if (after == blocks_.begin()) {
        return true;
    }
    const std::size_t start = std::prev(after)->line;
    return line == start || line >= start + blockLines();
}

void ReportBlocks::edited(const TextLines& text, std::size_t first, std::size_t removed,
                          std::size_t added) {
    if (files_ == 0) {
        return;
    }
    const std::size_t span = blockLines();
    // Whether a line starts a block depends on it and the F + 2 lines after it. The blocks kept
    // as they are end before the edit, and so does all they read.
    const auto keptEnd =
        std::partition_point(blocks_.begin(), blocks_.end(), [&](const ReportBlock& block) {
            return block.line + span - 1 < first;
        });
    const std::size_t keptUntil = keptEnd == blocks_.begin() ? 0 : std::prev(keptEnd)->line + span;
    // Read again from a line where the last reading stopped, early enough that a block reaching
    // into the edit starts after it.
    std::size_t line = std::max(keptUntil, first >= span ? first - span : 0);

    std::vector<ReportBlock> found;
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
            found.push_back(judgeBlock(text, line));
            line += span;
        } else {
            ++line;
        }
    }

    const auto resume = resumeOld == npos
                            ? blocks_.end()
                            : std::lower_bound(keptEnd, blocks_.end(), resumeOld,
                                               [](const ReportBlock& block, std::size_t l) {
                                                   return block.line < l;
                                               });
    if (added != removed) {
        for (auto block = resume; block != blocks_.end(); ++block) {
            block->line = block->line + added - removed;
        }
    }
    // The blocks found in place of those read again: copied over them, and only the surplus or
    // the shortfall moves the blocks after them (an edit within a game moves none).
    const auto replaced = static_cast<std::size_t>(resume - keptEnd);
    const std::size_t kept = std::min(replaced, found.size());
    const auto end = std::copy_n(found.begin(), kept, keptEnd);
    if (found.size() > kept) {
        blocks_.insert(end, found.begin() + static_cast<std::ptrdiff_t>(kept), found.end());
    } else {
        blocks_.erase(end, resume);
    }
}

std::size_t ReportBlocks::blockAt(std::size_t line) const noexcept {
    const auto after =
        std::upper_bound(blocks_.begin(), blocks_.end(), line,
                         [](std::size_t l, const ReportBlock& block) { return l < block.line; });
    if (after == blocks_.begin()) {
        return npos;
    }
    const auto block = std::prev(after);
    return line < block->line + blockLines() ? static_cast<std::size_t>(block - blocks_.begin())
                                             : npos;
}

std::size_t ReportBlocks::nextDisagreeing(std::size_t line) const noexcept {
    auto block = std::upper_bound(blocks_.begin(), blocks_.end(), line,
                                  [](std::size_t l, const ReportBlock& b) { return l < b.line; });
    block = std::find_if(block, blocks_.end(), [](const ReportBlock& b) { return b.disagrees(); });
    return block == blocks_.end() ? npos : static_cast<std::size_t>(block - blocks_.begin());
}

std::size_t ReportBlocks::previousDisagreeing(std::size_t line) const noexcept {
    const auto before =
        std::lower_bound(blocks_.begin(), blocks_.end(), line,
                         [](const ReportBlock& b, std::size_t l) { return b.line < l; });
    for (auto block = before; block != blocks_.begin();) {
        --block;
        if (block->disagrees()) {
            return static_cast<std::size_t>(block - blocks_.begin());
        }
    }
    return npos;
}

} // namespace ruk
