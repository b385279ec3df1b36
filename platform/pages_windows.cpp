#include "platform/pages.h"

namespace ruk::platform {

// A heap block's pages are given back when it is freed.
void unbackPages(void*, std::size_t) noexcept {}

} // namespace ruk::platform
