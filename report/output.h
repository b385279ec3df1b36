// The output: the report as one byte buffer of lines, each followed by CR LF. The window shows it
// and the command line writes it exactly as it is.
#pragma once

#include <cstddef>
#include <memory>
#include <string_view>

namespace ruk {

// Bytes held in one piece, read as a std::string_view. Unlike a std::string, its size can be set
// over bytes already written through data() (setSize), so that several threads can write parts
// of a report at once into memory no one has filled first.
class Output {
public:
    Output() noexcept = default;
    // A copy of `text`. Throws std::bad_alloc.
    explicit Output(std::string_view text) { append(text); }
    Output(const Output& other) : Output(other.view()) {}
    Output& operator=(const Output& other);
    // The moved-from output is empty.
    Output(Output&& other) noexcept;
    Output& operator=(Output&& other) noexcept;
    ~Output() = default;

    std::string_view view() const noexcept { return {bytes_.get(), size_}; }
    operator std::string_view() const noexcept { return view(); }
    const char* data() const noexcept { return bytes_.get(); }
    char* data() noexcept { return bytes_.get(); }
    std::size_t size() const noexcept { return size_; }
    bool empty() const noexcept { return size_ == 0; }
    std::size_t capacity() const noexcept { return capacity_; }

    // Room for `capacity` bytes in all, the bytes held kept. Throws std::bad_alloc; the output
    // is unchanged then.
    void reserve(std::size_t capacity);
    // Appends `text`, with room for more grown ahead as a std::string does. Throws
    // std::bad_alloc; the output is unchanged then.
    void append(std::string_view text);
    // The first `size` <= capacity() bytes become the output: those past the old size must have
    // been written through data(). Never throws.
    void setSize(std::size_t size) noexcept { size_ = size; }
    // Drops the bytes and their memory. Never throws.
    void clear() noexcept;

    friend bool operator==(const Output& a, const Output& b) noexcept {
        return a.view() == b.view();
    }
    friend bool operator==(const Output& a, std::string_view b) noexcept { return a.view() == b; }

private:
    // Moves the bytes to a buffer of `capacity` bytes and appends `text` there.
    void grow(std::size_t capacity, std::string_view text);

    // Default-initialised: pages of a large buffer stay untouched until written.
    std::unique_ptr<char[]> bytes_;
    std::size_t size_ = 0;
    std::size_t capacity_ = 0;
};

} // namespace ruk
