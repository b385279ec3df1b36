// The scheduling priority of a thread, for work that nobody waits for.
#pragma once

namespace ruk::platform {

// Lowers the calling thread's scheduling priority below normal, for good, so that threads of
// normal priority (a window's, the display's) run first whenever they are ready: on Linux its
// nice value (the thread's own there; threads it starts afterwards take it), on Windows its
// priority within the process (threads it starts do not take it). Does nothing where the
// system gives no priority of a thread's own or refuses. Never throws.
void lowerThreadPriority() noexcept;

} // namespace ruk::platform
