// An array that grows at the end without ever moving what it holds.
//
// The elements live in segments of doubling size, allocated when first needed and never moved
// (a std::vector that doubles copies every row and briefly holds both buffers, up to three times
// a table of millions of rows at its peak): element i lives in segment
// k = bit_width(i / First + 1) - 1, so reading an element is a few arithmetic instructions and
// one indirection.
#pragma once

#include "analysis/inlining.h"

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
    GrowingArray& operator=(GrowingArray&& other) noexcept {
        segments_ = std::move(other.segments_);
        other.segments_.clear();
        inUse_ = std::exchange(other.inUse_, 0);
        next_ = std::exchange(other.next_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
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

    private:
        const GrowingArray* array_;
        std::size_t segment_ = 0; // the next segment to read
        const T* at_ = nullptr;
        const T* end_ = nullptr;
    };

    // Calls f(from, to) for each run of elements first .. end - 1 (end <= size()) that lie one
    // after the other in memory, in order: a loop over a run checks no segment's end.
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

    // Appends an element left for the caller to write in place, and returns it (one built
    // elsewhere and copied in is read back as one piece, which waits for every write that built
    // it). Throws std::bad_alloc only; the array is unchanged then.
    T& appendForOverwrite() {
        makeRoom();
        ++size_;
        return *next_++;
    }

    // appendForOverwrite() just after makeRoom(), which it leaves out. Never throws.
    T& appendInRoom() noexcept {
        ++size_;
        return *next_++;
    }

    // Empties the array but keeps its memory for the elements pushed next (pages already
    // touched stay so). Never throws.
    void clear() noexcept {
        size_ = 0;
        inUse_ = 0;
        next_ = nullptr;
        end_ = nullptr;
    }

    // Makes sure that the next push_back cannot throw. Throws std::bad_alloc only.
    void makeRoom() {
        if (next_ == end_) {
            addSegment();
        }
    }

private:
    static std::size_t segmentOf(std::size_t i) noexcept {
        return static_cast<std::size_t>(std::bit_width(i / First + 1)) - 1;
    }
    static std::size_t segmentBegin(std::size_t k) noexcept {
        return First * ((std::size_t{1} << k) - 1);
    }

    // Out of line: inlined into every append, it costs the line loop registers.
    RUK_NO_INLINE void addSegment() {
        const std::size_t length = First << inUse_;
        if (inUse_ == segments_.size()) {
            segments_.reserve(segments_.size() + 1);
            // Default-initialised, not zeroed: the pages stay untouched until rows are written.
            segments_.push_back(std::make_unique_for_overwrite<T[]>(length));
        }
        next_ = segments_[inUse_++].get();
        end_ = next_ + length;
    }

    std::vector<std::unique_ptr<T[]>> segments_; // after clear(), more than are in use
    std::size_t inUse_ = 0;
    T* next_ = nullptr; // where the next element goes, in the last segment
    T* end_ = nullptr;  // end of the last segment
    std::size_t size_ = 0;
};

} // namespace ruk
