// moveLine: the move codes of the game in progress, appended a code at a time and read as one text.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <memory>
#include <string_view>
#include <utility>

namespace ruk {

// Bytes that grow at the end, read as a text (a view, valid until the next change).
//
// Why not std::string: a move code is one or two bytes and is appended for nearly every other line
// of a log. On a std::string that costs a length check, a capacity check and a terminating NUL for
// each call, and a library call for a size not known in advance: about forty instructions. Here a
// code is one check and one two-byte move.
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

    // The bytes, for writing codes straight into them: room for capacity() bytes in all, of
    // which the first size() are the text; setSize() then says how many are.
    char* data() noexcept { return bytes_.get(); }
    std::size_t capacity() const noexcept { return capacity_; }
    void setSize(std::size_t size) noexcept { size_ = size; }
    // Room for at least `more` bytes after the text. Throws std::bad_alloc only; the text is
    // unchanged then.
    void reserveMore(std::size_t more) {
        if (capacity_ - size_ < more) {
            grow(more);
        }
    }

    // Appends the first `size` bytes (1 or 2) of `code`, whose first two bytes must be readable
    // (a code of one byte viewing a string literal, say, whose NUL follows it). Throws
    // std::bad_alloc only; the text is unchanged then. Inline: it runs for every turn record.
    void appendCode(const char* code, std::size_t size) {
        if (capacity_ - size_ < 2) {
            grow(2);
        }
        // Two bytes whatever the size, the second one taken back for a code of one: no branch on
        // the code's size, which follows no pattern.
        std::memcpy(bytes_.get() + size_, code, 2);
        size_ += size;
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
