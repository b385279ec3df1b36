#include "platform/page_backing.h"

#include "platform/processors.h"

#include <cstdint>
#include <cstring>
#include <exception>
#include <thread>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace ruk::platform {

bool backPages(const void* begin, std::size_t size) noexcept {
#if defined(__linux__)
    // Linux 5.14 and later; older systems answer EINVAL.
#ifndef MADV_POPULATE_WRITE
    constexpr int MADV_POPULATE_WRITE = 23;
#endif
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const auto from = reinterpret_cast<std::uintptr_t>(begin) & ~(page - 1);
    const auto to = (reinterpret_cast<std::uintptr_t>(begin) + size + page - 1) & ~(page - 1);
    if (size == 0) {
        return true;
    }
    // Every page that holds one of the bytes: each is mapped and writable, as that byte is.
    return madvise(reinterpret_cast<void*>(from), to - from, MADV_POPULATE_WRITE) == 0;
#else
    static_cast<void>(begin);
    static_cast<void>(size);
    return false;
#endif
}

bool askLargePages(void* begin, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_HUGEPAGE)
    // Where the system gives none ("never"), asking would change nothing but the calls' cost.
    static const bool available = [] {
        char line[128] = {};
        const int file = open("/sys/kernel/mm/transparent_hugepage/enabled", O_RDONLY | O_CLOEXEC);
        if (file < 0) {
            return false;
        }
        const ssize_t got = read(file, line, sizeof line - 1);
        close(file);
        return got > 0 && std::strstr(line, "[never]") == nullptr;
    }();
    return available && madvise(begin, size, MADV_HUGEPAGE) == 0;
#else
    static_cast<void>(begin);
    static_cast<void>(size);
    return false;
#endif
}

void askSmallPages(void* begin, std::size_t size) noexcept {
#if defined(__linux__) && defined(MADV_NOHUGEPAGE)
    madvise(begin, size, MADV_NOHUGEPAGE);
#else
    static_cast<void>(begin);
    static_cast<void>(size);
#endif
}

void unbackPages(void* begin, std::size_t size) noexcept {
#if defined(__linux__)
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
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

void releasePages(void* begin, std::size_t size) noexcept {
#if defined(__linux__)
    constexpr std::size_t minimum = std::size_t{16} << 20;
    if (size < minimum || processorsAvailable() < 2) {
        return; // freeing it costs the same then
    }
    // Halves that meet at a page's start, so that each gives back its own whole pages.
    static const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    char* const bytes = static_cast<char*>(begin);
    const auto middle =
        reinterpret_cast<char*>((reinterpret_cast<std::uintptr_t>(bytes) + size / 2) & ~(page - 1));
    try {
        std::thread other(unbackPages, middle, static_cast<std::size_t>(bytes + size - middle));
        unbackPages(bytes, static_cast<std::size_t>(middle - bytes));
        other.join();
    } catch (const std::exception&) { // std::system_error, or std::bad_alloc for its state
        // No thread: freeing it costs the same.
    }
#else
    static_cast<void>(begin);
    static_cast<void>(size);
#endif
}

void trimHeap() noexcept {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

} // namespace ruk::platform
