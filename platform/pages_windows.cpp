#include "platform/pages.h"

#include <windows.h>

#include <cstdint>

namespace ruk::platform {

// Reset, the pages' memory may go to other uses; taken out of the working set at once by unlocking
// them (which fails, as they are not locked).
void unbackPages(void* begin, std::size_t size) noexcept {
    static const std::uintptr_t page = [] {
        SYSTEM_INFO info;
        GetSystemInfo(&info);
        return static_cast<std::uintptr_t>(info.dwPageSize);
    }();
    const auto from = (reinterpret_cast<std::uintptr_t>(begin) + page - 1) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size) & ~(page - 1);
    if (from < to &&
        VirtualAlloc(reinterpret_cast<void*>(from), to - from, MEM_RESET, PAGE_READWRITE)) {
        VirtualUnlock(reinterpret_cast<void*>(from), to - from);
    }
}

} // namespace ruk::platform
