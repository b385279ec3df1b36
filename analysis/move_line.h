// moveLine: the move codes of the game in progress, appended a code at a time and read as one text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace ruk {

// Bytes that grow at the end, read as a text (a view, valid until the next change): a code is
// appended with one check and one two-byte move, where std::string's append of a size not known
// in advance is a library call.
class MoveLine {
public:
    MoveLine() = default;
    MoveLine(MoveLine&& other) noexcept { *this = std::move(other); }
    MoveLine& operator=(MoveLine&& other) noexcept {
        bytes_ = std::move(other.bytes_);
        size_ = std::exchange(other.size_, 0);
        capacity_ = std::exchange(other.capacity_, 0);
        return *this;
    }

    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::string_view view() const noexcept { return {bytes_.get(), size_}; }
    operator std::string_view() const noexcept { return view(); }

    // Empties the text, keeping its memory. Never throws.
    void clear() noexcept { size_ = 0; }

    // Appends a move code of one or two bytes whose first two bytes can be read (a code of one
    // byte viewing a string literal, say, whose NUL follows it). Throws std::bad_alloc only; the
    // text is unchanged then. Inline: it runs for every turn record.
    void append(std::string_view code) {
        if (capacity_ - size_ < 2) {
            grow(2);
        }
        // Two bytes whatever the size, the second one taken back for a code of one: no branch on
        // the code's size, which follows no pattern.
        std::memcpy(bytes_.get() + size_, code.data(), 2);
        size_ += code.size();
    }

    friend bool operator==(const MoveLine& a, const MoveLine& b) noexcept {
        return a.view() == b.view();
    }

private:
    // Room for `more` bytes after the text, at least doubling.
    void grow(std::size_t more) {
        const std::size_t capacity = std::max({std::size_t{64}, 2 * capacity_, size_ + more});
        auto bytes = std::make_unique_for_overwrite<char[]>(capacity);
        if (size_ > 0) {
            std::memcpy(bytes.get(), bytes_.get(), size_);
        }
        bytes_ = std::move(bytes);
        capacity_ = capacity;
    }

    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace ruk
