#include "platform/page_backing.h"

namespace ruk::platform {

// Windows has no call that backs a heap's pages ahead of their first write.
bool backPages(const void*, std::size_t) noexcept {
    return false;
}

} // namespace ruk::platform
