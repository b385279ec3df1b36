#include "analysis/text_arena.h"

#include <cstring>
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
    auto block = std::make_unique_for_overwrite<char[]>(static_cast<std::size_t>(first << k));
    blocks_.resize(k + 1);
    blocks_[k] = std::move(block);
    block_ = blocks_[k].get();
    blockStart_ = blockBegin(k);
    blockEnd_ = blockStart_ + (first << k);
    end_ = blockStart_;
}

std::uint64_t TextArena::append(std::string_view text) {
    if (text.size() > blockEnd_ - end_) {
        startBlockFor(text.size());
    }
    const std::uint64_t start = end_;
    if (!text.empty()) {
        std::memcpy(block_ + (start - blockStart_), text.data(), text.size());
    }
    end_ += text.size();
    return start;
}

} // namespace ruk
