// Large pages for the fresh memory of a large buffer, for as long as the system gives them fast.
//
// Why: the fault that gives a page its memory costs about as much for a page of 2 MB as for one
// of 4 KB, so a buffer of hundreds of MB backed in large pages costs a few hundred faults instead
// of a hundred thousand. But a virtual machine whose host has taken back the free memory of its
// guest gives a large page several times slower than it gives the same memory in small pages;
// the first large page that comes that slowly turns the whole process back to small pages.
#pragma once

#include <atomic>
#include <cstddef>

namespace ruk::platform {

class LargePages {
public:
    // Buffers smaller than this keep small pages: their faults cost a few milliseconds, about
    // what one large page that comes slowly costs.
    static constexpr std::size_t minimum = std::size_t{12} << 20;
    // The size of a large page on the systems that have them (x86-64 and 64-bit ARM with 4 KB
    // pages): where it differs, the large pages asked for are only aligned less well.
    static constexpr std::size_t pageSize = std::size_t{2} << 20;

    // None asked for.
    LargePages() noexcept = default;
    // Asks for large pages for the fresh memory [begin, begin + size), of this process and
    // writable, when it is at least `minimum` bytes, this system has them and the process has not
    // turned back to small pages. Never throws.
    LargePages(void* begin, std::size_t size) noexcept;
    LargePages(const LargePages& other) noexcept { *this = other; }
    LargePages& operator=(const LargePages& other) noexcept {
        begin_ = other.begin_;
        size_ = other.size_;
        small_.store(other.small_.load(std::memory_order_relaxed), std::memory_order_relaxed);
        return *this;
    }

    // Whether large pages were asked for and the system agreed, and the process has not turned
    // back to small pages for this buffer.
    bool granted() const noexcept { return size_ != 0 && !small_.load(std::memory_order_relaxed); }
    // Whether large pages were asked for and the system agreed, then or since turned back or not.
    bool asked() const noexcept { return size_ != 0; }

    // platform::backPages(from, size), for bytes within the buffer. When they came in large pages
    // and slowly, the process turns back to small pages: this buffer now, those asked for before
    // at their next call, and those asked for later at once. Safe from several threads at once.
    // Never throws.
    bool back(const void* from, std::size_t size) const noexcept;

private:
    void turnSmall() const noexcept;

    char* begin_ = nullptr; // the whole large pages within the buffer
    std::size_t size_ = 0;
    mutable std::atomic<bool> small_{false}; // turned back to small pages
};

} // namespace ruk::platform
