/*
 * Manages the growth, copying and moving of one contiguous byte buffer. Both reserving and
 * overflowing appends go through one reallocation routine, which switches to the new buffer only
 * once it is filled.
 */
#include "report/output.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace ruk {

Output& Output::operator=(const Output& other) {
    if (this != &other) {
        // The copy may throw, so it is made before this object changes.
        Output copy(other);
        *this = std::move(copy);
    }
    return *this;
}

Output::Output(Output&& other) noexcept
    : bytes_(std::move(other.bytes_)), size_(std::exchange(other.size_, 0)),
      capacity_(std::exchange(other.capacity_, 0)) {}

Output& Output::operator=(Output&& other) noexcept {
    // Self-move keeps the contents: each exchange returns the old value before it is assigned
    // back.
    bytes_ = std::move(other.bytes_);
    size_ = std::exchange(other.size_, 0);
    capacity_ = std::exchange(other.capacity_, 0);
    return *this;
}

void Output::reserve(std::size_t capacity) {
    if (capacity > capacity_) {
        grow(capacity, {});
    }
}

void Output::append(std::string_view text) {
    if (text.size() > capacity_ - size_) {
        // Doubling keeps repeated appends cheap: with 10 of 16 bytes used, adding 8 gives max(18,
        // 32) = 32.
        grow(std::max(size_ + text.size(), 2 * capacity_), text);
        return;
    }
    if (!text.empty()) {
        std::memcpy(bytes_.get() + size_, text.data(), text.size());
    }
    size_ += text.size();
}

void Output::grow(std::size_t capacity, std::string_view text) {
    // The only step that can throw, so it precedes every member change.
    auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
    if (size_ > 0) {
        std::memcpy(bytes.get(), bytes_.get(), size_);
    }
    // Before the old bytes go: `text` may be part of them.
    if (!text.empty()) {
        std::memcpy(bytes.get() + size_, text.data(), text.size());
    }
    bytes_ = std::move(bytes);
    size_ += text.size();
    capacity_ = capacity;
}

void Output::clear() noexcept {
    bytes_.reset();
    size_ = 0;
    capacity_ = 0;
}

} // namespace ruk
