#include "analysis/text_arena.h"

#include <stdexcept>

namespace ruk {

void TextArena::startBlockFor(std::uint64_t size) {
    // The next block after the current one that holds `size` bytes; the ones in between stay
    // unallocated and their positions unused.
    constexpr std::size_t lastBlock = 55; // positions up to 2^62
    std::size_t k = blocks_.size();
    while (k <= lastBlock && (first << k) < size) {
        ++k;
    }
    if (k > lastBlock) {
        throw std::length_error("Text too long");
    }
    blocks_.reserve(k + 1);
    auto block = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(first << k) +
                                                        readableFromStart);
    blocks_.resize(k + 1);
    blocks_[k] = std::move(block);
    block_ = blocks_[k].get();
    blockStart_ = blockBegin(k);
    blockEnd_ = blockStart_ + (first << k);
    end_ = blockStart_;
}

} // namespace ruk
