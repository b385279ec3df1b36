#include "platform/processors.h"

#include <thread>

#if defined(__linux__)
#include <sched.h>
#endif

namespace ruk::platform {

unsigned processorsAvailable() noexcept {
#if defined(__linux__)
    // The affinity mask, not the machine's processors: a process bound to one processor gains
    // nothing from a second thread, which only takes turns with the first.
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) {
            return static_cast<unsigned>(count);
        }
    }
#endif
    const unsigned all = std::thread::hardware_concurrency();
    return all > 0 ? all : 1;
}

} // namespace ruk::platform
