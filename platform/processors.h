// How many processors this program may run on.
#pragma once

namespace ruk::platform {

// The processors the system lets this process use: fewer than the machine has when it was started
// bound to some of them (taskset, cgroup cpusets, start /affinity). At least 1. Never throws.
unsigned processorsAvailable() noexcept;

} // namespace ruk::platform
