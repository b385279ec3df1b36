// Giving the memory of pages that hold nothing of use back to the system.
#pragma once

#include <cstddef>

namespace ruk::platform {

// Gives the memory of every page that lies wholly within [begin, begin + size) back to the system
// now; their bytes are then lost until written again (zeros on Linux, as they were or zeros on
// Windows), and a later write gives them memory again. Only a matter of memory: where the system
// has no such call, the memory stays as it is. The memory must be this process's, writable, and
// read by no other thread meanwhile. Never throws.
void unbackPages(void* begin, std::size_t size) noexcept;

} // namespace ruk::platform
