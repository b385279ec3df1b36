#include "platform/processors.h"

#include <bit>
#include <cstdint>
#include <thread>
#include <windows.h>

namespace ruk::platform {

unsigned processorsAvailable() noexcept {
    // The process's affinity mask within its processor group, as `start /affinity` sets it.
    DWORD_PTR process = 0;
    DWORD_PTR system = 0;
    if (GetProcessAffinityMask(GetCurrentProcess(), &process, &system) && process != 0) {
        return static_cast<unsigned>(std::popcount(static_cast<std::uint64_t>(process)));
    }
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

} // namespace ruk::platform
