// Backs the pages of a large output buffer while it is written from its start, so that its
// writer takes fewer page faults of its own.
#pragma once

#include "platform/large_pages.h"

#include <atomic>
#include <cstddef>
#include <thread>

namespace ruk {

class PageBacker {
public:
    // Whether a thread helps: `fromTheEnd` when there is a second processor with nothing else to
    // do, `none` when the writer's own processor is all there is for it.
    enum class Helper { none, fromTheEnd };

    // For the `size` bytes at `begin`, fresh memory about to be written in order from its start.
    // The writer backs a stretch ahead of itself as it goes; with `fromTheEnd` and a second
    // processor, a thread backs the pages from the end down meanwhile, until the two meet. Large
    // buffers get large pages (platform::LargePages), small ones are left as they are. Never
    // throws.
    PageBacker(const char* begin, std::size_t size, Helper helper) noexcept;
    // Waits for the thread. Never throws.
    ~PageBacker();
    PageBacker(const PageBacker&) = delete;
    PageBacker& operator=(const PageBacker&) = delete;

    // The writer has written the first `written` bytes. Cheap: call it at every flush.
    void reached(std::size_t written) noexcept {
        if (written + ahead > own_ && own_ < size_) {
            backOwn();
        }
    }

private:
    static constexpr std::size_t ahead = 1 << 20;
    void backOwn() noexcept;
    void backFromTheEnd() noexcept;

    const char* begin_;
    std::size_t size_;
    platform::LargePages large_;
    std::size_t own_ = 0;              // the writer has backed, or is past, everything below
    std::atomic<std::size_t> low_;     // the thread has backed everything from here on
    std::atomic<std::size_t> mine_{0}; // own_, for the thread
    std::thread thread_;
};

} // namespace ruk
