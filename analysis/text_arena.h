// Texts of the store kept back to back in a few large blocks instead of one allocation each.
//
// Why: a log holds millions of short texts (a move line per game, a card per deal record). One
// heap block per text costs a malloc, its header and its own cache lines each; here the bytes of
// many texts share blocks of doubling size that are never moved or copied, so growing costs no
// copy and a text's bytes stay where they were written.
//
// Positions: the blocks are laid end to end on one line of positions, block k covering
// [First * (2^k - 1), First * (2^(k+1) - 1)), and a text never crosses from one block into the
// next: one that does not fit in what is left of the current block starts at the beginning of
// the first later block that can hold it whole (blocks skipped over are never allocated). So a
// text's bytes are always contiguous, and a list of texts written one after the other needs only
// the end position of each (see TextList).
#pragma once

#include "analysis/growing_array.h"
#include "analysis/short_copy.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string_view>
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
    // std::length_error when the positions run out (after about 2^62 bytes). Inline: it runs for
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

    // Whether a text of `size` bytes goes right after the last one, in the same block.
    bool fits(std::size_t size) const noexcept { return size <= blockEnd_ - end_; }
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
// games. Costs the texts' bytes plus eight bytes per text.
class TextList {
public:
    std::size_t size() const noexcept { return ends_.size(); }

    // Text i < size(). The view stays valid as long as the list (also after it is moved).
    std::string_view operator[](std::size_t i) const noexcept {
        const std::uint64_t previous = i == 0 ? 0 : ends_[i - 1];
        const std::uint64_t end = ends_[i];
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
        explicit Reader(const TextList& list) noexcept
            : list_(&list), ends_(list.ends_), left_(list.size()) {}
        // From text `first` on.
        Reader(const TextList& list, std::size_t first) noexcept
            : list_(&list), ends_(list.ends_, first),
              left_(first < list.size() ? list.size() - first : 0),
              previous_(first > 0 && first <= list.size() ? list.ends_[first - 1] : 0) {}
        // The next text (empty past the last one); TextArena::readableFromStart bytes may be
        // read from the first byte of a text that is not empty.
        std::string_view next() noexcept {
            if (left_ == 0) {
                return {};
            }
            --left_;
            const std::uint64_t end = ends_.next();
            const std::uint64_t previous = std::exchange(previous_, end);
            if (end == previous) {
                return {};
            }
            // Why the block is kept: read in order, a text nearly always lies in the block of the
            // one before it, and its bytes are then a subtraction away.
            if (end > block_.end) {
                block_ = list_->bytes_.blockHolding(end - 1);
            }
            // A text that did not fit after the one before it starts its block.
            const std::uint64_t start = std::max(previous, block_.begin);
            return {block_.bytes + (start - block_.begin), static_cast<std::size_t>(end - start)};
        }

    private:
        const TextList* list_;
        GrowingArray<std::uint64_t>::Reader ends_;
        std::size_t left_;
        std::uint64_t previous_ = 0;
        TextArena::Block block_; // the block of the last text read
    };

    // The bytes of the first `count` texts together (of all of them when there are fewer).
    // Why: sizing a report from the texts' ends and the few places where a text moved on to the
    // next block costs a handful of steps, where adding up the texts one by one costs a pass.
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
        return ends_[count - 1] - unused;
    }

    // Appends `text`. Throws as TextArena::append; the list is unchanged then. Inline for a
    // text that fits in the current block: it runs for every game.
    void push_back(std::string_view text) {
        ends_.makeRoom(); // first, so that bytes are never appended without their end
        if (!bytes_.fits(text.size())) {
            pushIntoNewBlock(text);
            return;
        }
        ends_.appendForOverwrite() = bytes_.appendFitting(text);
    }

    // See GrowingArray::stopBackingAhead. Never throws.
    void stopBackingAhead() noexcept { ends_.stopBackingAhead(); }

private:
    // push_back of a text that starts a later block, with room for its end made.
    void pushIntoNewBlock(std::string_view text);

    // A text that starts past the end of the one before it (at the beginning of a later block),
    // and the positions left unused before it in all.
    struct Skip {
        std::size_t text;
        std::uint64_t unusedBefore;
    };
    static constexpr std::size_t maxSkips = 64; // one per block at most

    TextArena bytes_;
    GrowingArray<std::uint64_t> ends_;
    std::vector<Skip> skips_;
};

} // namespace ruk
