// Cuts the bytes of a log into lines by the reading rules of the logs:
//   - a line ends at LF or CR LF; the line end is not part of the text;
//   - a CR that is not followed by LF does not end the line and is dropped from its text;
//   - a last line without a line end is still a line; an empty input has no line;
//   - byte 26 at the start of a line ends the input; inside a line it ends that line's text, and
//     the rest of the line up to its line end is skipped;
//   - lines of any length are read whole.
// With each line it hands out where the colons among its first 64 bytes are, as bits, since the
// records are split at them and finding them here costs nothing extra; and, to a caller that
// asks, where in the input the line after it begins.
//
// Bytes arrive in chunks of any size; the lines are the same however the input is cut.
//
// The bytes are marked in stretches of 4 KiB, one bit per byte for LF, ':' and CR or byte 26
// (byte_classes.h); the lines are then found from the LF bits, and a line's colons and odd bytes
// from 64-bit windows of the other bits at its start: a handful of bit operations per line, with
// no branch on what the line holds. A common line (inside one chunk, no stray CR, no byte 26) is
// handed out as a view of the chunk without copying; a line that spans two chunks or holds a
// stray CR or byte 26 is copied, into a buffer that is reused.
#pragma once

#include "analysis/byte_classes.h"
#include "analysis/inlining.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>

namespace ruk {

// The colons among the first 64 bytes of `line` as bits: bit i set where byte i is ':'.
inline std::uint64_t colonBitsOf(std::string_view line) noexcept {
    std::uint64_t bits = 0;
    for (std::size_t i = 0; i < line.size() && i < 64; ++i) {
        bits |= line[i] == ':' ? std::uint64_t{1} << i : 0;
    }
    return bits;
}

class LineSplitter {
public:
    static constexpr char endOfFile = 26;

    // Calls onLine(std::string_view text, std::uint64_t colonBits) for every line completed by
    // `chunk`, with colonBits as colonBitsOf(text) gives them; the view is valid only during the
    // call. Returns false once the input has ended (byte 26 at the start of a line); later calls
    // do nothing. Throws what onLine throws; std::bad_alloc.
    //
    // An onLine that takes a third argument, const char* next, is also told where the line after
    // this one begins: in `chunk`, just after the LF that ended this line (every line that feed
    // hands out ended at a LF of `chunk`, the n-th line of the input at its n-th LF). A caller
    // that counts the bytes of the chunks before so knows each line's place in the input.
    template <class OnLine> bool feed(std::string_view chunk, OnLine&& onLine);

    // The input is over: hands out the last line if it had no line end (to a three-argument
    // onLine with `next` null: no line follows it).
    template <class OnLine> void finish(OnLine&& onLine);

    bool ended() const noexcept { return ended_; }
    // Whether a line was handed out.
    bool handedOut() const noexcept { return handedOut_; }
    // Text of the last line handed out (empty before the first one).
    std::string_view lastLine() const noexcept { return last_; }

private:
    static constexpr std::size_t stretch = 4096; // bytes marked at a time
    static constexpr std::size_t words = stretch / 64 + 1;

    // onLine(text, colonBits), with `next` too when onLine takes it. Forced inline: for the
    // onLine of two arguments, `next` is never computed.
    template <class OnLine>
    RUK_FORCE_INLINE static void handOut(OnLine& onLine, std::string_view text,
                                         std::uint64_t colonBits, const char* next) {
        if constexpr (std::is_invocable_v<OnLine&, std::string_view, std::uint64_t, const char*>) {
            onLine(text, colonBits, next);
        } else {
            onLine(text, colonBits);
        }
    }

    // Hands out a line that is not a common one: out of the line loop, so that the one call of
    // onLine left in it is inlined (see inlining.h).
    template <class OnLine>
    RUK_NO_INLINE void handOutRare(OnLine& onLine, std::string_view text, const char* next) {
        handOut(onLine, text, colonBitsOf(text), next);
        handedOut_ = true;
    }
    // Keeps as the last line handed out the one that ends at the LF at offset `lf` of the
    // stretch at `p` marked last, all of whose lines end in LF (`crlf` false) or in CR LF or
    // byte 26 LF (`crlf`) with no other CR or byte 26: once per stretch, not two stores per line.
    void keepLastOfStretch(const char* p, std::size_t lf, bool crlf) noexcept;

    void addToPartial(const char* begin, const char* end);
    // Copies the last line handed out while it is still in the chunk (once per chunk, not per
    // line).
    void keepLastLine();
    // The partial line, now complete; `next` as handOut's.
    template <class OnLine> void emitPartial(OnLine& onLine, const char* next);
    // A line with a stray CR or byte 26 in it (raw bytes, up to the LF that ends it at `end`).
    // Returns false when the input ends at it.
    template <class OnLine> bool emitUnusual(const char* begin, const char* end, OnLine& onLine);
    // The line of `size` bytes (LF excluded) at offset `at` of the stretch marked last.
    // Returns false when the input ends at it.
    template <class OnLine>
    bool emitLine(const char* stretchStart, std::size_t at, std::size_t size, bool stray,
                  OnLine& onLine);
    // How the lines of a stretch end: all in LF alone with no CR or byte 26 anywhere; all in
    // CR LF (or byte 26 LF) with no other CR or byte 26; or anyhow.
    enum class Ends { lf, crlf, any };
    // emitLine for a stretch whose lines all end as `ends` says (not Ends::any).
    template <Ends ends, class OnLine>
    bool emitPlainLine(const char* stretchStart, std::size_t at, std::size_t size, OnLine& onLine);
    // Hands out the lines of the stretch of `size` bytes at `p` marked last, up to its last LF,
    // leaving `lineStart` after that LF (0 when it has none). Returns false when the input ended
    // at one of them.
    template <Ends ends, class OnLine>
    bool emitLines(const char* p, std::size_t size, bool stray, std::size_t& lineStart,
                   OnLine& onLine);
    // A line longer than a stretch, of `size` bytes (LF excluded) at `line`.
    template <class OnLine> bool emitLongLine(const char* line, std::size_t size, OnLine& onLine);

    std::uint64_t lf_[words];
    std::uint64_t colon_[words];
    std::uint64_t odd_[words];
    std::string partial_;   // the line still waiting for its end; never holds byte 26
    bool skipping_ = false; // byte 26 seen inside the partial line: drop the rest until LF
    std::string scratch_;   // an unusual line, cleaned
    std::string last_;
    const char* lastStart_ = nullptr; // the last line handed out, while it is in the chunk
    const char* lastEnd_ = nullptr;
    bool ended_ = false;
    bool handedOut_ = false;
};

inline void LineSplitter::keepLastLine() {
    if (lastStart_ != nullptr) {
        last_.assign(lastStart_, lastEnd_);
        lastStart_ = nullptr;
    }
}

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

template <class OnLine> void LineSplitter::emitPartial(OnLine& onLine, const char* next) {
    partial_.erase(std::remove(partial_.begin(), partial_.end(), '\r'), partial_.end());
    handOutRare(onLine, std::string_view(partial_), next);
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
    handOutRare(onLine, std::string_view(scratch_), end + 1);
    last_.assign(scratch_);
    lastStart_ = nullptr;
    return true;
}

// `stray`: whether the stretch holds a CR or a byte 26 anywhere but right before a LF; without
// one, a line needs looking at only for a byte 26 as its last byte.
template <class OnLine>
RUK_FORCE_INLINE bool LineSplitter::emitLine(const char* stretchStart, std::size_t at,
                                             std::size_t size, bool stray, OnLine& onLine) {
    const char* const line = stretchStart + at;
    // The CR of a CR LF is not part of the text; any other CR, and any byte 26, is unusual.
    const char last = size > 0 ? line[size - 1] : '\0';
    const std::size_t crlf = last == '\r' ? 1 : 0;
    const std::size_t text = size - crlf;
    std::uint64_t colonBits;
    if (text < 64) {
        const std::uint64_t textBits = (std::uint64_t{1} << text) - 1;
        // A byte 26 right before the LF does not make the stretch stray: look at it here.
        // nearBitsFrom is cheaper but sees only 57 bits.
        const auto window = [text, at](const std::uint64_t* words) {
            return text <= 56 ? nearBitsFrom(words, at) : bitsFrom(words, at);
        };
        if ((stray || last == endOfFile) && (window(odd_) & textBits) != 0) {
            return emitUnusual(line, line + size, onLine);
        }
        colonBits = window(colon_) & textBits;
    } else {
        // A longer line: its odd bytes one window after the other; the colons of its first 64
        // bytes only.
        if (stray || last == endOfFile) {
            for (std::size_t from = 0; from < text; from += 64) {
                const std::size_t n = std::min<std::size_t>(text - from, 64);
                const std::uint64_t bits =
                    n == 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << n) - 1;
                if ((bitsFrom(odd_, at + from) & bits) != 0) {
                    return emitUnusual(line, line + size, onLine);
                }
            }
        }
        colonBits = bitsFrom(colon_, at);
    }
    handOut(onLine, std::string_view(line, text), colonBits, line + size + 1);
    lastStart_ = line;
    lastEnd_ = line + text;
    handedOut_ = true;
    return true;
}

template <LineSplitter::Ends ends, class OnLine>
RUK_FORCE_INLINE bool LineSplitter::emitPlainLine(const char* stretchStart, std::size_t at,
                                                  std::size_t size, OnLine& onLine) {
    const char* const line = stretchStart + at;
    std::size_t text = size;
    if constexpr (ends == Ends::crlf) {
        // The byte before the LF is a CR or a byte 26, and only a CR is simply dropped.
        if (line[size - 1] != '\r') {
            return emitLine(stretchStart, at, size, false, onLine);
        }
        text = size - 1;
    }
    std::uint64_t colonBits;
    if (text <= 56) { // nearBitsFrom is cheaper but sees only 57 bits
        colonBits = nearBitsFrom(colon_, at) & ((std::uint64_t{1} << text) - 1);
    } else if (text < 64) {
        colonBits = bitsFrom(colon_, at) & ((std::uint64_t{1} << text) - 1);
    } else {
        colonBits = bitsFrom(colon_, at);
    }
    handOut(onLine, std::string_view(line, text), colonBits, line + size + 1);
    return true; // kept as the last line by emitLines, once per stretch
}

template <LineSplitter::Ends ends, class OnLine>
bool LineSplitter::emitLines(const char* p, std::size_t size, bool stray, std::size_t& lineStart,
                             OnLine& onLine) {
    bool more = true;
    std::size_t start = lineStart; // in a register, not stored on every line
    for (std::size_t w = 0; more && 64 * w < size; ++w) {
        for (std::uint64_t bits = lf_[w]; bits != 0; bits &= bits - 1) {
            const std::size_t at = 64 * w + static_cast<std::size_t>(std::countr_zero(bits));
            more = ends == Ends::any ? emitLine(p, start, at - start, stray, onLine)
                                     : emitPlainLine<ends>(p, start, at - start, onLine);
            if (!more) {
                break;
            }
            start = at + 1;
        }
    }
    lineStart = start;
    if (ends != Ends::any && lineStart > 0) {
        keepLastOfStretch(p, lineStart - 1, ends == Ends::crlf);
    }
    return more;
}

inline void LineSplitter::keepLastOfStretch(const char* p, std::size_t lf, bool crlf) noexcept {
    // The line starts after the LF before it, if there is one in the stretch.
    std::size_t w = lf / 64;
    std::uint64_t before = lf_[w] & ((std::uint64_t{1} << (lf % 64)) - 1);
    while (before == 0 && w > 0) {
        before = lf_[--w];
    }
    const std::size_t start =
        before == 0 ? 0 : 64 * w + 64 - static_cast<std::size_t>(std::countl_zero(before));
    // A byte 26 before the LF ends the text there, as the CR of a CR LF is dropped.
    lastStart_ = p + start;
    lastEnd_ = p + lf - (crlf ? 1 : 0);
    handedOut_ = true;
}

template <class OnLine>
bool LineSplitter::emitLongLine(const char* line, std::size_t size, OnLine& onLine) {
    const std::size_t text = size > 0 && line[size - 1] == '\r' ? size - 1 : size;
    const std::string_view view(line, text);
    if (view.find('\r') != std::string_view::npos ||
        view.find(endOfFile) != std::string_view::npos) {
        return emitUnusual(line, line + size, onLine);
    }
    handOutRare(onLine, view, line + size + 1);
    lastStart_ = line;
    lastEnd_ = line + text;
    return true;
}

template <class OnLine> bool LineSplitter::feed(std::string_view chunk, OnLine&& onLine) {
    if (ended_) {
        return false;
    }
    const char* p = chunk.data();
    const char* const end = p + chunk.size();
    lastStart_ = nullptr;

    // Finish the line that an earlier chunk began.
    if (!partial_.empty()) {
        const void* lf = std::memchr(p, '\n', chunk.size());
        if (lf == nullptr) {
            addToPartial(p, end);
            return !ended_;
        }
        addToPartial(p, static_cast<const char*>(lf));
        emitPartial(onLine, static_cast<const char*>(lf) + 1);
        p = static_cast<const char*>(lf) + 1;
    }

    while (p < end) {
        const std::size_t size = std::min<std::size_t>(static_cast<std::size_t>(end - p), stretch);
        classifyBytes(p, size, {lf_, colon_, odd_});
        // Once per stretch: a log's CRs nearly all end lines, and most stretches have their
        // lines all ending alike, in LF alone or in CR LF, with no other CR or byte 26; their lines
        // are then handed out with no look at their odd bytes. Only the bytes up to the
        // stretch's last LF count: the line after it is marked again with the next stretch.
        std::size_t words = (size + 63) / 64;
        while (words > 0 && lf_[words - 1] == 0) {
            --words;
        }
        std::uint64_t oddBits = 0;
        std::uint64_t strayBits = 0;
        std::uint64_t bareBits = lf_[0] & 1; // a LF with no byte before it that is odd
        const auto mark = [&](std::size_t w, std::uint64_t odd) {
            const std::uint64_t beforeLf = (lf_[w] >> 1) | (lf_[w + 1] << 63);
            oddBits |= odd;
            strayBits |= odd & ~beforeLf;
            bareBits |= beforeLf & ~odd;
        };
        for (std::size_t w = 0; w + 1 < words; ++w) {
            mark(w, odd_[w]);
        }
        if (words > 0) { // the last word's bits up to its last LF (all of them for bit 63)
            const std::uint64_t last = lf_[words - 1];
            mark(words - 1,
                 odd_[words - 1] & ((std::uint64_t{2} << (63 - std::countl_zero(last))) - 1));
        }
        std::size_t lineStart = 0;
        const bool alike = oddBits == 0 || (strayBits == 0 && bareBits == 0);
        const bool more = oddBits == 0 ? emitLines<Ends::lf>(p, size, false, lineStart, onLine)
                          : alike
                              ? emitLines<Ends::crlf>(p, size, false, lineStart, onLine)
                              : emitLines<Ends::any>(p, size, strayBits != 0, lineStart, onLine);
        if (!more) {
            keepLastLine();
            return false; // the input ended at a line of the stretch
        }
        if (lineStart == 0) {
            // No line end in the whole stretch: a long line; look for its end with memchr.
            const void* lf = std::memchr(p, '\n', static_cast<std::size_t>(end - p));
            if (lf == nullptr) {
                break;
            }
            const auto at = static_cast<std::size_t>(static_cast<const char*>(lf) - p);
            if (!emitLongLine(p, at, onLine)) {
                keepLastLine();
                return false;
            }
            lineStart = at + 1;
        }
        p += lineStart; // the line that the stretch left unfinished is marked again
    }
    // The rest of the chunk is the beginning of a line that ends in a later chunk.
    keepLastLine();
    addToPartial(p, end);
    return !ended_;
}

template <class OnLine> void LineSplitter::finish(OnLine&& onLine) {
    if (!ended_ && !partial_.empty()) {
        emitPartial(onLine, nullptr);
    }
}

} // namespace ruk
