#include "platform/page_backing.h"

namespace ruk::platform {

// Windows has no call that backs a heap's pages ahead of their first write.
bool backPages(const void*, std::size_t) noexcept {
    return false;
}

// Large pages need a right that a user's process seldom has, and memory of their own.
bool askLargePages(void*, std::size_t) noexcept {
    return false;
}

void askSmallPages(void*, std::size_t) noexcept {}

// A heap block's pages are given back when it is freed.
void unbackPages(void*, std::size_t) noexcept {}

// Freeing a heap block gives its memory back as fast as anything would.
void releasePages(void*, std::size_t) noexcept {}

// The heap gives back what it can as blocks are freed.
void trimHeap() noexcept {}

} // namespace ruk::platform
