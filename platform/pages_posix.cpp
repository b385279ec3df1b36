/*
 * Shrinks the range to its whole pages and, on Linux, drops their memory with madvise.
 */
#include "platform/pages.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>

namespace ruk::platform {

void unbackPages(void* begin, std::size_t size) noexcept {
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    // Rounded inward, as MADV_DONTNEED would also zero neighbouring bytes: with 4096-byte pages,
    // 100 to 9000 becomes 4096 to 8192.
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    if (from < to) {
        madvise(reinterpret_cast<void*>(from), to - from, MADV_DONTNEED);
    }
#else
    static_cast<void>(begin);
    static_cast<void>(size);
#endif
}

} // namespace ruk::platform
