// Texts of the store kept back to back in a few large blocks instead of one allocation each (a
// log holds millions of short texts, and a heap block per text costs a malloc, its header and
// its own cache lines): the blocks double in size and are never moved or copied, so growing costs
// no copy and a text's bytes stay where they were written.
//
// Positions: the blocks are laid end to end on one line of positions, block k covering
// [First * (2^k - 1), First * (2^(k+1) - 1)), and a text never crosses from one block into the
// next: one that does not fit in what is left of the current block starts at the beginning of
// the first later block that can hold it whole (blocks skipped over are never allocated). So a
// text's bytes are always contiguous, and a list of texts written one after the other needs only
// the end position of each (see TextList).
#pragma once

#include "analysis/growing_array.h"
#include "analysis/inlining.h"
#include "analysis/short_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

namespace ruk {

class TextArena {
public:
    TextArena() = default;
    TextArena(TextArena&& other) noexcept { *this = std::move(other); }
    TextArena& operator=(TextArena&& other) noexcept {
        blocks_ = std::move(other.blocks_);
        other.blocks_.clear();
        block_ = std::exchange(other.block_, nullptr);
        blockStart_ = std::exchange(other.blockStart_, 0);
        blockEnd_ = std::exchange(other.blockEnd_, 0);
        end_ = std::exchange(other.end_, 0);
        return *this;
    }

    // Copies `text` in; returns the position of its first byte. Throws std::bad_alloc, or
    // std::length_error when the positions run out (past 2^62 bytes). Inline: it runs for
    // every game.
    std::uint64_t append(std::string_view text) {
        if (text.size() > blockEnd_ - end_) {
            startBlockFor(text.size());
        }
        const std::uint64_t start = end_;
        if (!text.empty()) { // before the first block, block_ is null
            copyShort(block_ + (start - blockStart_), text.data(), text.size());
        }
        end_ += text.size();
        return start;
    }

    // Bytes that may be read from the first byte of any text appended on, past its end too (what
    // they hold is unspecified): a short text may then be copied in moves of that size.
    static constexpr std::size_t readableFromStart = 32;

    // The position just after the last text appended (0 before the first).
    std::uint64_t end() const noexcept { return end_; }

    // The position after the block being filled (0 before the first one).
    std::uint64_t blockEnd() const noexcept { return blockEnd_; }
    // Copies in a text that fits; returns the position just after it. Never throws.
    std::uint64_t appendFitting(std::string_view text) noexcept {
        if (!text.empty()) { // before the first block, block_ is null
            copyShort(block_ + (end_ - blockStart_), text.data(), text.size());
        }
        end_ += text.size();
        return end_;
    }

    // The first byte of a text that starts at `position`, as append returned it.
    const char* at(std::uint64_t position) const noexcept {
        const std::size_t k = blockOf(position);
        return blocks_[k].get() + (position - blockBegin(k));
    }
    char* at(std::uint64_t position) noexcept {
        const std::size_t k = blockOf(position);
        return blocks_[k].get() + (position - blockBegin(k));
    }

    // A block: its bytes and the positions it covers.
    struct Block {
        const char* bytes = nullptr;
        std::uint64_t begin = 0;
        std::uint64_t end = 0;
    };
    // The block that holds `position`, a position within a text appended.
    Block blockHolding(std::uint64_t position) const noexcept {
        const std::size_t k = blockOf(position);
        return {blocks_[k].get(), blockBegin(k), blockBegin(k + 1)};
    }

    // Where a non-empty text ending at `end` starts, when the text before it ended at
    // `previousEnd` (texts appended one after the other): at previousEnd, unless it did not fit
    // there and went to the beginning of a later block.
    static std::uint64_t startOf(std::uint64_t previousEnd, std::uint64_t end) noexcept {
        const std::size_t k = blockOf(end - 1);
        return blockOf(previousEnd) == k ? previousEnd : blockBegin(k);
    }

private:
    static constexpr std::uint64_t first = 64;
    static std::size_t blockOf(std::uint64_t position) noexcept {
        return static_cast<std::size_t>(std::bit_width(position / first + 1)) - 1;
    }
    static std::uint64_t blockBegin(std::size_t k) noexcept {
        return first * ((std::uint64_t{1} << k) - 1);
    }
    void startBlockFor(std::uint64_t size);

    std::vector<std::unique_ptr<char[]>> blocks_; // empty where a block was skipped
    char* block_ = nullptr;                       // the block being filled
    std::uint64_t blockStart_ = 0;                // its first position
    std::uint64_t blockEnd_ = 0;                  // the position after it
    std::uint64_t end_ = 0;
};

// A list of texts appended one after the other, read by index: the move lines of one log's
// games. Costs the texts' bytes plus two bytes per text (TextList).
//
// The end of each text is kept as its low bits only (type Low), with the few texts at which the
// high bits change listed apart (the ends never decrease): for move lines, one in every 64 KB of
// moves; a quarter of the memory of full ends.
template <class Low> class BasicTextList {
    static_assert(std::is_unsigned_v<Low> && sizeof(Low) < sizeof(std::uint64_t));
    static constexpr int lowBits = 8 * sizeof(Low);

public:
    BasicTextList() = default;
    // The list moved from is left empty, ready for new texts.
    BasicTextList(BasicTextList&& other) noexcept { *this = std::move(other); }
    BasicTextList& operator=(BasicTextList&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        ends_ = std::move(other.ends_);
        skips_ = std::exchange(other.skips_, {});
        highs_ = std::exchange(other.highs_, {});
        high_ = std::exchange(other.high_, 0);
        limit_ = std::exchange(other.limit_, 0);
        return *this;
    }

    std::size_t size() const noexcept { return ends_.size(); }

    // Text i < size(). The view stays valid as long as the list (also after it is moved).
    std::string_view operator[](std::size_t i) const noexcept {
        const std::uint64_t previous = i == 0 ? 0 : endOf(i - 1);
        const std::uint64_t end = endOf(i);
        if (end == previous) {
            return {};
        }
        const std::uint64_t start = TextArena::startOf(previous, end);
        return {bytes_.at(start), static_cast<std::size_t>(end - start)};
    }

    // Reads the texts in order, from the first, without looking each one up; past the last one
    // it gives empty texts. Valid while the list is not changed or destroyed.
    class Reader {
    public:
        explicit Reader(const BasicTextList& list) noexcept : Reader(list, 0) {}
        // From text `first` on.
        Reader(const BasicTextList& list, std::size_t first) noexcept
            : list_(&list), ends_(list.ends_, first),
              previous_(first > 0 && first <= list.size() ? list.endOf(first - 1) : 0) {
            // The high bits in force at text `first`, and the next text at which they change.
            const auto& highs = list.highs_;
            change_ = list.highsAfter(first);
            high_ = change_ == 0 ? 0 : highs[change_ - 1].high << lowBits;
            const std::size_t count = first < list.size() ? list.size() - first : 0;
            left_ = change_ < highs.size() ? std::min(count, highs[change_].text - first) : count;
            later_ = count - left_;
        }
        // The next text (empty past the last one); TextArena::readableFromStart bytes may be
        // read from the first byte of a text that is not empty.
        std::string_view next() noexcept {
            // left_ stops at each change of the high bits too: the one test a text costs anyway
            // also finds those changes.
            if (left_ == 0 && !takeChange()) {
                return {};
            }
            --left_;
            const std::uint64_t end = high_ | ends_.next();
            const std::uint64_t previous = std::exchange(previous_, end);
            if (end == previous) {
                return {};
            }
            // Read in order, a text nearly always lies in the block of the one before it, and
            // its bytes are then a subtraction away.
            if (end > block_.end) {
                block_ = list_->bytes_.blockHolding(end - 1);
            }
            // A text that did not fit after the one before it starts its block.
            const std::uint64_t start = std::max(previous, block_.begin);
            return {block_.bytes + (start - block_.begin), static_cast<std::size_t>(end - start)};
        }

    private:
        // At the text where the high bits change next: takes them, and the texts up to the
        // change after. False past the last text.
        bool takeChange() noexcept {
            if (later_ == 0) {
                return false;
            }
            const auto& highs = list_->highs_;
            high_ = highs[change_].high << lowBits;
            const std::size_t text = highs[change_].text;
            ++change_;
            const std::size_t until = change_ < highs.size() ? highs[change_].text : list_->size();
            left_ = std::min(until - text, later_);
            later_ -= left_;
            return true;
        }

        const BasicTextList* list_;
        typename GrowingArray<Low>::Reader ends_;
        std::uint64_t previous_ = 0;
        std::size_t change_ = 0; // the next entry of highs_ to take
        std::size_t left_ = 0;   // texts to give before it is taken (or before the last one)
        std::size_t later_ = 0;  // texts to give after those
        std::uint64_t high_ = 0; // the high bits of the next ends, in place
        TextArena::Block block_; // the block of the last text read
    };

    // The bytes of the first `count` texts together (of all of them when there are fewer), from
    // the texts' ends and the few places where a text moved on to the next block: a handful of
    // steps, not a pass over the texts.
    std::uint64_t bytesOfFirst(std::size_t count) const noexcept {
        count = std::min(count, size());
        if (count == 0) {
            return 0;
        }
        std::uint64_t unused = 0;
        for (const Skip& skip : skips_) {
            if (skip.text >= count) {
                break;
            }
            unused = skip.unusedBefore;
        }
        return endOf(count - 1) - unused;
    }

    // Appends `text`. Throws as TextArena::append; the list is unchanged then. Forced inline for
    // a text that fits in the current block with the same high bits: it runs for every game.
    RUK_FORCE_INLINE void push_back(std::string_view text) {
        ends_.makeRoom(); // first, so that bytes are never appended without their end
        if (text.size() > limit_ - bytes_.end()) {
            pushAnyhow(text);
            return;
        }
        ends_.appendInRoom() = static_cast<Low>(bytes_.appendFitting(text));
    }

private:
    // The first entry of highs_ for a text after text i.
    std::size_t highsAfter(std::size_t i) const noexcept {
        return static_cast<std::size_t>(
            std::upper_bound(highs_.begin(), highs_.end(), i,
                             [](std::size_t j, const High& h) { return j < h.text; }) -
            highs_.begin());
    }
    // The end of text i < size().
    std::uint64_t endOf(std::size_t i) const noexcept {
        const std::size_t after = highsAfter(i);
        const std::uint64_t high = after == 0 ? 0 : highs_[after - 1].high;
        return high << lowBits | ends_[i];
    }

    // push_back of a text that starts a later block or whose end has other high bits, with room
    // for its end made.
    void pushAnyhow(std::string_view text) {
        const std::uint64_t previous = bytes_.end(); // where the text before this one ended
        if (skips_.capacity() == 0) {
            skips_.reserve(maxSkips); // so that recording a skip never throws
        }
        if (highs_.size() == highs_.capacity()) {
            // So that recording new high bits never throws; twice as many, so that a log of GBs
            // of moves does not copy its list at every 64 KB.
            highs_.reserve(std::max<std::size_t>(16, 2 * highs_.size()));
        }
        const std::uint64_t start = bytes_.append(text);
        if (start != previous) {
            skips_.push_back({ends_.size(), (skips_.empty() ? 0 : skips_.back().unusedBefore) +
                                                start - previous});
        }
        const std::uint64_t end = start + text.size();
        if (end >> lowBits != high_) {
            high_ = end >> lowBits;
            highs_.push_back({ends_.size(), high_});
        }
        ends_.appendForOverwrite() = static_cast<Low>(end);
        limit_ = std::min(bytes_.blockEnd(), ((high_ + 1) << lowBits) - 1);
    }

    // A text that starts past the end of the one before it (at the beginning of a later block),
    // and the positions left unused before it in all.
    struct Skip {
        std::size_t text;
        std::uint64_t unusedBefore;
    };
    static constexpr std::size_t maxSkips = 64; // one per block at most
    // The first text whose end has these high bits (those before it have lower ones).
    struct High {
        std::size_t text;
        std::uint64_t high;
    };

    TextArena bytes_;
    GrowingArray<Low> ends_;
    std::vector<Skip> skips_;
    std::vector<High> highs_;
    std::uint64_t high_ = 0; // the high bits of the last end
    // The last position at which a text may end and go where push_back puts it inline: in the
    // block being filled, with the high bits of the last end.
    std::uint64_t limit_ = 0;
};

using TextList = BasicTextList<std::uint16_t>;

} // namespace ruk
