// An array that grows at the end without ever moving what it holds.
//
// Why: the store's tables grow by one row per game, up to millions of rows. A std::vector that
// doubles copies every row at each step and briefly holds the old and the new buffer, so a table
// costs up to three times its size at its peak and touches twice its size in fresh memory (each
// page of fresh memory costs a page fault). Here the elements live in segments of doubling size
// that are allocated when first needed and never moved: no copy, no transient peak, and the last
// segment's unused tail is never touched. Element i lives in segment k = bit_width(i / First + 1)
// - 1, so reading an element is a few arithmetic instructions and one indirection.
#pragma once

#include "analysis/inlining.h"
#include "analysis/pages_ahead.h"
#include "platform/large_pages.h"
#include "platform/page_backing.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace ruk {

template <class T, std::size_t First = 16> class GrowingArray {
    static_assert(std::is_trivially_copyable_v<T> && std::is_trivially_destructible_v<T>);
    static_assert(std::has_single_bit(First));

public:
    GrowingArray() = default;
    GrowingArray(GrowingArray&& other) noexcept { *this = std::move(other); }
    ~GrowingArray() {
        ahead_.reset();
        // The large segments' pages given back on two threads: see platform::releasePages.
        for (std::size_t k = 0; k < segments_.size(); ++k) {
            platform::releasePages(segments_[k].get(), (First << k) * sizeof(T));
        }
    }
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        ahead_.reset(); // before the segments it backs go
        ahead_ = std::move(other.ahead_);
        segmentBegin_ = std::exchange(other.segmentBegin_, nullptr);
        segments_ = std::move(other.segments_);
        other.segments_.clear();
        inUse_ = std::exchange(other.inUse_, 0);
        next_ = std::exchange(other.next_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
        segmentEnd_ = std::exchange(other.segmentEnd_, nullptr);
        large_ = std::exchange(other.large_, {});
        size_ = std::exchange(other.size_, 0);
        return *this;
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }

    // Element i < size(). Never throws.
    T& operator[](std::size_t i) noexcept {
        const std::size_t k = segmentOf(i);
        return segments_[k][i - segmentBegin(k)];
    }
    const T& operator[](std::size_t i) const noexcept {
        const std::size_t k = segmentOf(i);
        return segments_[k][i - segmentBegin(k)];
    }
    T& back() noexcept { return next_[-1]; }
    const T& back() const noexcept { return next_[-1]; }

    // Reads the elements in order, from the first, without computing each one's place: for
    // walks over millions of them. Valid while the array is not cleared or destroyed.
    class Reader {
    public:
        explicit Reader(const GrowingArray& array) noexcept : array_(&array) {}
        // From element `first` on; next() then gives element `first`, when there is one.
        Reader(const GrowingArray& array, std::size_t first) noexcept : array_(&array) {
            if (first > 0 && first < array.size()) {
                const std::size_t k = segmentOf(first);
                at_ = array.segments_[k].get() + (first - segmentBegin(k));
                end_ = array.segments_[k].get() + (First << k);
                segment_ = k + 1;
            }
        }
        // The next element; there must be one. Never throws.
        const T& next() noexcept {
            if (at_ == end_) {
                at_ = array_->segments_[segment_].get();
                end_ = at_ + (First << segment_);
                ++segment_;
            }
            return *at_++;
        }
        // The next element, left to be read by next(); there must be one. Never throws.
        const T& peek() noexcept {
            if (at_ == end_) {
                at_ = array_->segments_[segment_].get();
                end_ = at_ + (First << segment_);
                ++segment_;
            }
            return *at_;
        }
        // Passes over the elements ahead that equal `value`, `most` of them at most (there must
        // be that many ahead), and returns how many. Never throws.
        std::size_t skipEqual(const T& value, std::size_t most) noexcept {
            std::size_t skipped = 0;
            while (skipped < most) {
                if (at_ == end_) {
                    at_ = array_->segments_[segment_].get();
                    end_ = at_ + (First << segment_);
                    ++segment_;
                }
                const auto run = std::min(static_cast<std::size_t>(end_ - at_), most - skipped);
                std::size_t i = 0;
                while (i < run && at_[i] == value) {
                    ++i;
                }
                at_ += i;
                skipped += i;
                if (i < run) {
                    break;
                }
            }
            return skipped;
        }

    private:
        const GrowingArray* array_;
        std::size_t segment_ = 0; // the next segment to read
        const T* at_ = nullptr;
        const T* end_ = nullptr;
    };

    // Calls f(from, to) for each run of elements first .. end - 1 (end <= size()) that lie one
    // after the other in memory, in order. Why: a loop over a run needs no segment's end checked
    // at each element.
    template <class F> void forEachRun(std::size_t first, std::size_t end, F&& f) const {
        while (first < end) {
            const std::size_t k = segmentOf(first);
            const std::size_t runEnd = std::min(end, segmentBegin(k + 1));
            const T* const from = segments_[k].get() + (first - segmentBegin(k));
            f(from, from + (runEnd - first));
            first = runEnd;
        }
    }

    // Appends `value`. Throws std::bad_alloc only; the array is unchanged then.
    void push_back(const T& value) {
        makeRoom();
        *next_++ = value;
        ++size_;
    }

    // Appends an element left for the caller to write, and returns it. Why: an element built
    // elsewhere and copied in is read back from where it was built as one piece, which waits for
    // every smaller write that built it. Throws std::bad_alloc only; the array is unchanged then.
    T& appendForOverwrite() {
        makeRoom();
        ++size_;
        return *next_++;
    }

    // No more elements for now: the thread that backs the last segment ahead (if any) stops,
    // and the pages it backed past the last element go back (PagesAhead::finish), as do those of
    // a large page that the writer backed past it. Why: the memory then in use is what the
    // elements take, as without them. Never throws.
    void stopBackingAhead() noexcept {
        if (ahead_ != nullptr) {
            ahead_->finish(static_cast<std::size_t>(next_ - segmentBegin_) * sizeof(T));
            ahead_.reset();
        } else if (large_.asked() && segmentEnd_ > next_) {
            platform::unbackPages(next_, static_cast<std::size_t>(segmentEnd_ - next_) * sizeof(T));
        }
    }

    // Empties the array but keeps its memory for the elements pushed next (pages already
    // touched stay so). Never throws.
    void clear() noexcept {
        ahead_.reset();
        large_ = {};
        size_ = 0;
        inUse_ = 0;
        next_ = nullptr;
        end_ = nullptr;
        segmentEnd_ = nullptr;
    }

    // Whether the next push_back can go without making room (and so without a call). Never
    // throws.
    bool hasRoom() const noexcept { return next_ != end_; }
    // Makes sure that the next push_back cannot throw. Throws std::bad_alloc only.
    void makeRoom() {
        if (next_ == end_) {
            addRoom();
        }
    }

private:
    static std::size_t segmentOf(std::size_t i) noexcept {
        return static_cast<std::size_t>(std::bit_width(i / First + 1)) - 1;
    }
    static std::size_t segmentBegin(std::size_t k) noexcept {
        return First * ((std::size_t{1} << k) - 1);
    }

    // Fresh memory of a large segment is backed a stretch at a time, just ahead of the elements
    // written: one call for a few pages costs less than a fault per page (a large part of the
    // time of a log of millions of short games), and what is backed but not yet written, at
    // most a stretch, adds next to nothing to the memory in use. Where a second processor may
    // help, a thread backs the segment a little ahead instead (PagesAhead), and the writer backs
    // a stretch itself only when it catches up with it.
    static constexpr std::size_t backedSegment = std::size_t{4} << 20; // bytes, from this on
    static constexpr std::size_t backedStretch = std::size_t{16} << 10;

    // Out of line: it runs once a stretch, and inlined into every append it costs the line loop
    // registers.
    RUK_NO_INLINE void addRoom() {
        if (end_ != segmentEnd_) {
            backStretch();
        } else {
            addSegment();
        }
    }

    void backStretch() noexcept {
        if (ahead_ != nullptr) {
            // What the thread has backed, up to where the writer should next say where it is.
            const std::size_t written = static_cast<std::size_t>(end_ - segmentBegin_);
            const std::size_t backed = ahead_->reached(written * sizeof(T)) / sizeof(T);
            const std::size_t room = static_cast<std::size_t>(segmentEnd_ - segmentBegin_);
            const std::size_t to =
                std::min({backed, written + PagesAhead::report / sizeof(T), room});
            if (to > written) {
                end_ = segmentBegin_ + to;
                return;
            }
        }
        std::size_t bytes = backedStretch;
        if (large_.granted()) { // backed whole at its first byte's write anyway: in one call
            const auto at = reinterpret_cast<std::uintptr_t>(end_);
            bytes = std::max(bytes, ((at | (platform::LargePages::pageSize - 1)) + 1 - at));
        }
        T* const to = end_ + std::min<std::size_t>(bytes / sizeof(T),
                                                   static_cast<std::size_t>(segmentEnd_ - end_));
        large_.back(end_, static_cast<std::size_t>(to - end_) * sizeof(T));
        end_ = to;
    }

    void addSegment() {
        const std::size_t length = First << inUse_;
        if (inUse_ == segments_.size()) {
            segments_.reserve(segments_.size() + 1);
            // Default-initialised, not zeroed: the pages stay untouched until rows are written.
            segments_.push_back(std::make_unique_for_overwrite<T[]>(length));
        }
        ahead_.reset(); // done with the segment before
        large_ = {};
        next_ = segments_[inUse_++].get();
        segmentBegin_ = next_;
        segmentEnd_ = next_ + length;
        end_ = segmentEnd_;
        if (length * sizeof(T) >= backedSegment) {
            end_ = next_;
            large_ = platform::LargePages(next_, length * sizeof(T));
            ahead_ =
                PagesAhead::start(reinterpret_cast<const char*>(next_), length * sizeof(T), large_);
            backStretch();
        }
    }

    std::vector<std::unique_ptr<T[]>> segments_; // after clear(), more than are in use
    std::size_t inUse_ = 0;
    T* segmentBegin_ = nullptr; // the last segment
    T* next_ = nullptr;         // where the next element goes, in the last segment
    T* end_ = nullptr;          // end of the part of the last segment that may be written now
    T* segmentEnd_ = nullptr;   // end of the last segment
    std::size_t size_ = 0;
    platform::LargePages large_; // of the last segment, when it is large enough
    // Backs the last segment ahead of the writer, when it is large; declared last so that it
    // stops before the segments go.
    std::unique_ptr<PagesAhead> ahead_;
};

} // namespace ruk
