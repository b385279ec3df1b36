// Backs the pages of a large buffer of fresh memory on a second thread, a little ahead of the one
// that writes it from its start.
//
// Why: the first write to each page of fresh memory costs a fault into the system (on some hosts
// several microseconds a page); a log of millions of games writes hundreds of MB of store this
// way while a second processor may have nothing to do. Backed no further than `lead` past the
// writer, it never holds much more memory than the writer has used.
#pragma once

#include "platform/large_pages.h"

#include <condition_variable>
#include <cstddef>
#include <memory>
#include <mutex>
#include <thread>

namespace ruk {

class PagesAhead {
public:
    // How far past the writer the thread backs, and how far the writer goes before it says
    // where it is again.
    static constexpr std::size_t lead = std::size_t{256} << 10;
    static constexpr std::size_t report = lead / 2;

    // A thread backing the `size` bytes at `begin` (fresh memory of this process, writable) ahead
    // of their writer, when this system can back pages and the process may use a second
    // processor; otherwise null. `large` covers the same bytes, or none of them. Never throws:
    // without a thread the writer backs its pages alone.
    static std::unique_ptr<PagesAhead> start(const char* begin, std::size_t size,
                                             const platform::LargePages& large = {}) noexcept;

    // Stops the thread and waits for it. Never throws.
    ~PagesAhead();
    // The writer is done at `written` bytes for now: stops the thread, waits for it, and gives
    // back the pages that it backed past them (platform::unbackPages; with large pages, all those
    // past them), so that what the writer did not write costs no memory. Call nothing after it
    // but the destructor. Never throws.
    void finish(std::size_t written) noexcept;
    PagesAhead(const PagesAhead&) = delete;
    PagesAhead& operator=(const PagesAhead&) = delete;

    // The writer has written the first `written` bytes. Returns how many bytes from the start are
    // backed by now (written or fewer when the thread lags behind). Cheap enough for every
    // `report` bytes written. Never throws.
    std::size_t reached(std::size_t written) noexcept;

private:
    PagesAhead(const char* begin, std::size_t size, const platform::LargePages& large) noexcept
        : begin_(begin), size_(size), large_(large) {}
    void run() noexcept;
    void stop() noexcept;

    const char* const begin_;
    const std::size_t size_;
    const platform::LargePages large_;
    std::mutex mutex_;
    std::condition_variable wake_;
    std::size_t written_ = 0; // as the writer said last
    std::size_t backed_ = 0;  // by the thread, from the start
    bool idle_ = false;       // the thread waits for the writer
    bool stop_ = false;
    std::thread thread_;
};

} // namespace ruk
