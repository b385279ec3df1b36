#include "platform/thread_priority.h"

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ruk::platform {

void lowerThreadPriority() noexcept {
#if defined(__linux__)
    // The highest nice value: the thread still has its share of a busy machine, where the idle
    // class (SCHED_IDLE) would leave it next to nothing. (Elsewhere the nice value is the whole
    // process's, the window's thread's too, so it is left alone.)
    constexpr int lowest = 19;
    setpriority(PRIO_PROCESS, static_cast<id_t>(gettid()), lowest);
#endif
}

} // namespace ruk::platform
