/*
 * Windows: puts the calling thread just below normal priority.
 */
#include "platform/thread_priority.h"

#include <windows.h>

namespace ruk::platform {

void lowerThreadPriority() noexcept {
    // The pseudo-handle needs no closing; a failure is ignored.
    SetThreadPriority(GetCurrentThread(), THREAD_PRIORITY_BELOW_NORMAL);
}

} // namespace ruk::platform
