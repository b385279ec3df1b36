// Cuts the bytes of a log into lines by the reading rules of the logs:
//   - a line ends at LF or CR LF; the line end is not part of the text;
//   - a CR that is not followed by LF does not end the line and is dropped from its text;
//   - a last line without a line end is still a line; an empty input has no line;
//   - byte 26 at the start of a line ends the input; inside a line it ends that line's text, and
//     the rest of the line up to its line end is skipped;
//   - lines of any length are read whole.
// With each line it hands out where the line's first four colons are, since the records are
// split at them and finding them here costs nothing extra.
//
// Bytes arrive in chunks of any size; the lines are the same however the input is cut.
//
// Speed: LF, ':', CR and byte 26 are marked 64 bytes at a time (byte_classes.h) and the marks are
// walked in order, so each byte of the chunk is looked at once. A common line (inside one chunk,
// no stray CR, no byte 26) is handed out as a view of the chunk without copying. Only a line that
// spans two chunks or holds a stray CR or byte 26 is copied, into a buffer that is reused. No
// allocation per line once the buffers have grown to the longest line.
#pragma once

#include "analysis/byte_classes.h"
#include "analysis/fields.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <string>
#include <string_view>

namespace ruk {

class LineSplitter {
public:
    static constexpr char endOfFile = 26;

    // Calls onLine(std::string_view text, const Colons& colons) for every line completed by
    // `chunk`; the view is valid only during the call. Returns false once the input has ended
    // (byte 26 at the start of a line); later calls do nothing. Throws what onLine throws;
    // std::bad_alloc.
    template <class OnLine> bool feed(std::string_view chunk, OnLine&& onLine);

    // The input is over: hands out the last line if it had no line end.
    template <class OnLine> void finish(OnLine&& onLine);

    bool ended() const noexcept { return ended_; }
    // Text of the last line handed out (empty before the first one).
    std::string_view lastLine() const noexcept { return last_; }

private:
    void addToPartial(const char* begin, const char* end);
    template <class OnLine> void emitPartial(OnLine& onLine);
    // A line with a stray CR or byte 26 in it (raw bytes, LF excluded). Returns false when the
    // input ends at it.
    template <class OnLine> bool emitUnusual(const char* begin, const char* end, OnLine& onLine);

    std::string partial_;   // the line still waiting for its end; never holds byte 26
    bool skipping_ = false; // byte 26 seen inside the partial line: drop the rest until LF
    std::string scratch_;   // an unusual line, cleaned
    std::string last_;
    bool ended_ = false;
};

inline void LineSplitter::addToPartial(const char* begin, const char* end) {
    if (skipping_ || begin == end) {
        return;
    }
    if (partial_.empty() && *begin == endOfFile) {
        ended_ = true;
        return;
    }
    const void* sub = std::memchr(begin, endOfFile, static_cast<std::size_t>(end - begin));
    if (sub != nullptr) {
        end = static_cast<const char*>(sub);
        skipping_ = true;
    }
    partial_.append(begin, end);
}

template <class OnLine> void LineSplitter::emitPartial(OnLine& onLine) {
    partial_.erase(std::remove(partial_.begin(), partial_.end(), '\r'), partial_.end());
    onLine(std::string_view(partial_), findColons(partial_));
    last_.swap(partial_);
    partial_.clear();
    skipping_ = false;
}

template <class OnLine>
bool LineSplitter::emitUnusual(const char* begin, const char* end, OnLine& onLine) {
    if (begin < end && *begin == endOfFile) {
        ended_ = true;
        return false;
    }
    const void* sub = std::memchr(begin, endOfFile, static_cast<std::size_t>(end - begin));
    scratch_.assign(begin, sub != nullptr ? static_cast<const char*>(sub) : end);
    scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), '\r'), scratch_.end());
    onLine(std::string_view(scratch_), findColons(scratch_));
    last_.assign(scratch_);
    return true;
}

template <class OnLine> bool LineSplitter::feed(std::string_view chunk, OnLine&& onLine) {
    if (ended_) {
        return false;
    }
    const char* p = chunk.data();
    const char* const end = p + chunk.size();

    // Finish the line that an earlier chunk began.
    if (!partial_.empty()) {
        const void* lf = std::memchr(p, '\n', chunk.size());
        if (lf == nullptr) {
            addToPartial(p, end);
            return !ended_;
        }
        addToPartial(p, static_cast<const char*>(lf));
        emitPartial(onLine);
        p = static_cast<const char*>(lf) + 1;
    }

    // Walk the marked bytes of the rest in order. The line being read starts at lineStart; its
    // first colons are collected as they pass, and a stray CR or a byte 26 sends it to the slow
    // path when its LF arrives.
    const char* lineStart = p;
    Colons colons;
    bool unusual = false;
    const char* lastStart = nullptr;
    const char* lastEnd = nullptr;
    for (const char* block = p; block < end; block += 64) {
        const auto count = static_cast<std::size_t>(std::min<std::ptrdiff_t>(64, end - block));
        for (std::uint64_t marks = markLineBytes(block, count); marks != 0; marks &= marks - 1) {
            const char* const at = block + std::countr_zero(marks);
            switch (*at) {
            case ':':
                if (colons.count < 4) {
                    colons.at[colons.count++] = static_cast<std::size_t>(at - lineStart);
                }
                break;
            case '\n': {
                if (unusual) {
                    if (!emitUnusual(lineStart, at, onLine)) {
                        goto done; // the input ended at this line
                    }
                    lastStart = nullptr;
                } else {
                    const char* textEnd = at;
                    if (textEnd > lineStart && textEnd[-1] == '\r') {
                        --textEnd;
                    }
                    onLine(
                        std::string_view(lineStart, static_cast<std::size_t>(textEnd - lineStart)),
                        colons);
                    lastStart = lineStart;
                    lastEnd = textEnd;
                }
                lineStart = at + 1;
                colons.count = 0;
                unusual = false;
                break;
            }
            case '\r':
                // The CR of a CR LF ends the line; any other is dropped from the text.
                if (at + 1 < end && at[1] != '\n') {
                    unusual = true;
                }
                break;
            default: // byte 26
                unusual = true;
                break;
            }
        }
    }
done:
    if (lastStart != nullptr) {
        last_.assign(lastStart, lastEnd);
    }
    if (!ended_) {
        addToPartial(lineStart, end);
    }
    return !ended_;
}

template <class OnLine> void LineSplitter::finish(OnLine&& onLine) {
    if (!ended_ && !partial_.empty()) {
        emitPartial(onLine);
    }
}

} // namespace ruk
