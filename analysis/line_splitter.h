// Cuts the bytes of a log into lines by the reading rules of the logs:
//   - a line ends at LF or CR LF; the line end is not part of the text;
//   - a CR that is not followed by LF does not end the line and is dropped from its text;
//   - a last line without a line end is still a line; an empty input has no line;
//   - byte 26 at the start of a line ends the input; inside a line it ends that line's text, and
//     the rest of the line up to its line end is skipped;
//   - lines of any length are read whole.
//
// Bytes arrive in chunks of any size; the lines are the same however the input is cut.
//
// Speed: the common line (no stray CR, no byte 26, inside one chunk) is handed out as a view of
// the chunk without copying. CR and byte 26 are found with one memchr sweep each over the chunk,
// not a per-byte loop, so a line costs a few memchr calls. Only a line that spans two chunks or
// holds a stray CR is copied, into a buffer that is reused. No allocation per line once the
// buffers have grown to the longest line.
#pragma once

#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>

namespace ruk {

class LineSplitter {
public:
    static constexpr char endOfFile = 26;

    // Calls onLine(std::string_view text) for every line completed by `chunk`; the view is valid
    // only during the call. Returns false once the input has ended (byte 26 at the start of a
    // line); later calls do nothing. Throws what onLine throws; std::bad_alloc.
    template <class OnLine> bool feed(std::string_view chunk, OnLine&& onLine);

    // The input is over: hands out the last line if it had no line end.
    template <class OnLine> void finish(OnLine&& onLine);

    bool ended() const noexcept { return ended_; }
    // Text of the last line handed out (empty before the first one).
    std::string_view lastLine() const noexcept { return last_; }

private:
    void addToPartial(const char* begin, const char* end);
    template <class OnLine> void emitPartial(OnLine& onLine);

    std::string partial_; // the line still waiting for its end; never holds byte 26
    bool skipping_ = false; // byte 26 seen inside the partial line: drop the rest until LF
    std::string scratch_; // a line with a stray CR, CRs removed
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
    onLine(std::string_view(partial_));
    last_.swap(partial_);
    partial_.clear();
    skipping_ = false;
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

    // Next CR and next byte 26 at or after p (end when there is none); found lazily, so each
    // is swept over the chunk once.
    const char* nextCr = p;
    bool crKnown = false;
    const char* nextSub = p;
    bool subKnown = false;
    const auto find = [end](const char* from, char c) {
        const void* hit = std::memchr(from, c, static_cast<std::size_t>(end - from));
        return hit != nullptr ? static_cast<const char*>(hit) : end;
    };

    std::string_view lastView;
    bool lastInChunk = false;
    while (p < end) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
        if (found == nullptr) {
            break;
        }
        const char* const lf = static_cast<const char*>(found);
        if (!subKnown || nextSub < p) {
            nextSub = find(p, endOfFile);
            subKnown = true;
        }
        if (nextSub == p) {
            ended_ = true;
            break;
        }
        const char* textEnd = nextSub < lf ? nextSub : lf;
        if (!crKnown || nextCr < p) {
            nextCr = find(p, '\r');
            crKnown = true;
        }
        if (nextCr < textEnd && nextCr != textEnd - 1) {
            // A stray CR inside the line: copy without CRs (rare).
            scratch_.assign(p, textEnd);
            scratch_.erase(std::remove(scratch_.begin(), scratch_.end(), '\r'), scratch_.end());
            onLine(std::string_view(scratch_));
            last_.assign(scratch_);
            lastInChunk = false;
        } else {
            if (nextCr == textEnd - 1) {
                --textEnd; // the CR of CR LF, or a lone CR just before byte 26
            }
            lastView = std::string_view(p, static_cast<std::size_t>(textEnd - p));
            onLine(lastView);
            lastInChunk = true;
        }
        p = lf + 1;
    }
    if (lastInChunk) {
        last_.assign(lastView);
    }
    if (!ended_) {
        addToPartial(p, end);
    }
    return !ended_;
}

template <class OnLine> void LineSplitter::finish(OnLine&& onLine) {
    if (!ended_ && !partial_.empty()) {
        emitPartial(onLine);
    }
}

} // namespace ruk
