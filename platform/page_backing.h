// Backing fresh memory with pages ahead of its first write.
#pragma once

#include <cstddef>

namespace ruk::platform {

// Gives every page that holds a byte of [begin, begin + size) its memory now, as a write to each
// would, without writing anything: what they hold stays as it is. Why: the first write to each page
// of fresh memory costs a fault into the system; taken in one call for many pages, the same work
// costs less, and another thread can take it ahead of the one that writes. Only a matter of
// speed: returns false where the system offers no such call or it failed, and the pages are
// then given their memory as they are written; with `size` 0, false where this build has no
// such call (an older system may still refuse it). The memory must be this process's, writable.
// Never throws.
bool backPages(const void* begin, std::size_t size) noexcept;

// Asks the system to give the fresh memory [begin, begin + size), both ends at a large page's
// start (see platform::LargePages), large pages from now on, as its pages are first written or
// backed. Returns false where the system has no large pages or refused. Never throws.
bool askLargePages(void* begin, std::size_t size) noexcept;

// Turns memory given to askLargePages back to small pages for the pages not yet backed. Never
// throws.
void askSmallPages(void* begin, std::size_t size) noexcept;

// Gives the memory of every page that lies wholly within [begin, begin + size) back to the system
// now; their bytes then read as zeros, and a later write gives them memory again. Only a matter of
// memory: where the system has no such call, the memory stays as it is. The memory must be this
// process's, writable. Never throws.
void unbackPages(void* begin, std::size_t size) noexcept;

// Gives the memory of a large buffer about to be freed back to the system now, on two threads:
// every page that lies wholly within [begin, begin + size), whose bytes then read as zeros. Why:
// freeing hundreds of MB costs the system a tenth of a second on some hosts, and about half that
// on two processors; freeing the buffer itself then costs next to nothing. Only a matter of speed:
// a buffer under 16 MB, a process that may use one processor only, or a system with no such call,
// leaves the memory as it is. The memory must be this process's, writable. Never throws.
void releasePages(void* begin, std::size_t size) noexcept;

// Gives back to the system the pages of the memory that this process freed but that the C
// library's heap still holds for later allocations (glibc keeps what its threads' heaps freed).
// Why: after a phase that freed much of what it allocated, those pages would count in the
// process's memory while nothing uses them. Only a matter of memory: where the C library has no
// such call, nothing happens. Never throws.
void trimHeap() noexcept;

} // namespace ruk::platform
