/*
 * Backs a buffer's pages on a second thread while its writer fills it. The writer passes its
 * position through reached, run derives its next target from that, and both sides exchange their
 * counts under mutex_. Either finish or the destructor ends the thread through stop.
 */
#include "analysis/pages_ahead.h"

#include "platform/page_backing.h"
#include "platform/processors.h"

#include <algorithm>
#include <exception>
#include <new>

namespace ruk {

namespace {
// Pages backed in one call, between two looks at the writer.
constexpr std::size_t step = std::size_t{64} << 10;
} // namespace

std::unique_ptr<PagesAhead> PagesAhead::start(const char* begin, std::size_t size,
                                              const platform::LargePages& large) noexcept {
    if (size == 0 || platform::processorsAvailable() < 2 || !platform::backPages(begin, 0)) {
        return nullptr;
    }
    std::unique_ptr<PagesAhead> ahead(new (std::nothrow) PagesAhead(begin, size, large));
    if (ahead == nullptr) {
        return nullptr;
    }
    try {
        ahead->thread_ = std::thread([a = ahead.get()] { a->run(); });
    } catch (const std::exception&) { // std::system_error, or std::bad_alloc for its state
        return nullptr;
    }
    return ahead;
}

PagesAhead::~PagesAhead() {
    stop();
}

void PagesAhead::stop() noexcept {
    // Not joinable after an earlier stop, as when the destructor follows finish, or when the
    // thread never started.
    if (!thread_.joinable()) {
        return;
    }
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_one();
    thread_.join();
}

void PagesAhead::finish(std::size_t written) noexcept {
    // Once the thread is joined, backed_ is final and can be read without the lock.
    stop();
    // A large page is backed whole, past what backed_ says: then all the rest goes.
    const std::size_t end = large_.asked() ? size_ : backed_;
    if (end > written) {
        platform::unbackPages(const_cast<char*>(begin_) + written, end - written);
    }
}

std::size_t PagesAhead::reached(std::size_t written) noexcept {
    bool wake = false;
    std::size_t backed = 0;
    {
        const std::lock_guard lock(mutex_);
        written_ = written;
        wake = idle_;
        backed = backed_;
    }
    if (wake) {
        wake_.notify_one();
    }
    return backed;
}

void PagesAhead::run() noexcept {
    std::size_t backed = 0;
    std::unique_lock lock(mutex_);
    for (;;) {
        // With written_ at 0 the target is 256 KiB: four steps of 64 KiB, then a wait until the
        // writer moves on.
        const std::size_t target = std::min(size_, written_ + lead);
        if (stop_ || backed >= size_) {
            return;
        }
        if (backed >= target) {
            idle_ = true;
            wake_.wait(lock, [&] { return stop_ || written_ + lead > backed; });
            idle_ = false;
            continue;
        }
        const std::size_t to = std::min(target, backed + step);
        // Unlocked while backing, so that reached does not wait for the system; stop may wait for
        // one step.
        lock.unlock();
        const bool ok = large_.back(begin_ + backed, to - backed);
        lock.lock();
        if (!ok) {
            // backed_ keeps its last value, so the writer sees no progress beyond it.
            return;
        }
        backed = to;
        backed_ = backed;
    }
}

} // namespace ruk
