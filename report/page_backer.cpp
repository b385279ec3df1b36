/*
 * Backs a large buffer's pages from both sides: backOwn climbs from the start one step per call,
 * while an optional helper thread descends from the end. Each publishes its position in an atomic,
 * mine_ or low_, which the other reads.
 */
#include "report/page_backer.h"

#include "platform/page_backing.h"
#include "platform/processors.h"

#include <algorithm>
#include <system_error>

namespace ruk {

namespace {
// Below this, the faults cost less than starting a thread.
constexpr std::size_t minimum = 4 << 20;
constexpr std::size_t step = 1 << 20;
} // namespace

PageBacker::PageBacker(const char* begin, std::size_t size, Helper helper) noexcept
    : begin_(begin), size_(size), low_(size) {
    if (size < minimum || !platform::backPages(begin, 0)) {
        own_ = size;
        return;
    }
    large_ = platform::LargePages(const_cast<char*>(begin), size); // fresh memory, writable
    if (helper == Helper::fromTheEnd && platform::processorsAvailable() > 1) {
        try {
            thread_ = std::thread([this] { backFromTheEnd(); });
        } catch (const std::system_error&) {
            // No thread: the writer backs its pages alone.
        }
    }
}

PageBacker::~PageBacker() {
    // Makes the helper's stop test true, so it returns after the step in hand.
    mine_.store(size_, std::memory_order_relaxed);
    if (thread_.joinable()) {
        thread_.join();
    }
}

void PageBacker::backOwn() noexcept {
    const std::size_t to = std::min(own_ + step, low_.load(std::memory_order_relaxed));
    if (to > own_ && !large_.back(begin_ + own_, to - own_)) {
        own_ = size_; // nothing to gain: stop asking
    } else {
        // With own_ at 3 MiB and low_ at 3.5 MiB, half a step is backed but own_ moves to 4 MiB.
        own_ = std::max(to, own_ + step);
    }
    mine_.store(own_, std::memory_order_relaxed);
}

void PageBacker::backFromTheEnd() noexcept {
    std::size_t low = size_;
    while (true) {
        const std::size_t mine = mine_.load(std::memory_order_relaxed);
        // Leaves the writer its next step, and keeps low - step from wrapping below zero.
        if (low <= mine + step) {
            return;
        }
        const std::size_t from = low - step;
        if (!large_.back(begin_ + from, step)) {
            return;
        }
        low = from;
        low_.store(low, std::memory_order_relaxed);
    }
}

} // namespace ruk
