#include "platform/large_pages.h"

#include "platform/page_backing.h"

#include <atomic>
#include <chrono>
#include <cstdint>

namespace ruk::platform {

namespace {
// Set once a large page came slowly; never cleared.
std::atomic<bool> smallPagesOnly{false};

// A large page comes in 0.1 to 0.4 ms on a host that has its memory, and in 4 ms or more on one
// that must first take it back; the same 2 MB in small pages take about 1.2 ms.
constexpr auto slowPage = std::chrono::microseconds(2000);
} // namespace

LargePages::LargePages(void* begin, std::size_t size) noexcept {
    if (size < minimum || smallPagesOnly.load(std::memory_order_relaxed)) {
        return;
    }
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + pageSize - 1) & ~(pageSize - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(pageSize - 1);
    if (from < to && askLargePages(reinterpret_cast<void*>(from), to - from)) {
        begin_ = reinterpret_cast<char*>(from);
        size_ = to - from;
    }
}

bool LargePages::back(const void* from, std::size_t size) const noexcept {
    if (!granted()) {
        return backPages(from, size);
    }
    if (smallPagesOnly.load(std::memory_order_relaxed)) { // another buffer's page came slowly
        turnSmall();
        return backPages(from, size);
    }
    const auto start = std::chrono::steady_clock::now();
    const bool backed = backPages(from, size);
    const auto took = std::chrono::steady_clock::now() - start;
    // Over slowPage for each large page that the bytes lie in: one of them came slowly (or the
    // thread lost its processor meanwhile, and small pages cost little more then).
    const auto first = reinterpret_cast<std::uintptr_t>(from) / pageSize;
    const auto last =
        (reinterpret_cast<std::uintptr_t>(from) + size - (size != 0 ? 1 : 0)) / pageSize;
    if (took > slowPage * static_cast<long>(last - first + 1)) {
        smallPagesOnly.store(true, std::memory_order_relaxed);
        turnSmall();
    }
    return backed;
}

void LargePages::turnSmall() const noexcept {
    if (!small_.exchange(true, std::memory_order_relaxed)) {
        askSmallPages(begin_, size_);
    }
}

} // namespace ruk::platform
