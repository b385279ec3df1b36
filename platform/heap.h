// Giving the heap's free memory back to the system.
#pragma once

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace ruk::platform {

// Gives back to the system the pages of memory that this process freed but that the C library's
// heap still holds for later allocations (glibc keeps what its threads' heaps freed); elsewhere
// nothing happens. Never throws.
inline void trimHeap() noexcept {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

} // namespace ruk::platform
