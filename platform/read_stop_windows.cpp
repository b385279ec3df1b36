#include "platform/read_stop.h"

#include <windows.h>

#include <system_error>

namespace ruk::platform {

ReadStop::ReadStop() {
    // A manual-reset event: a read waits for its own completion or for this.
    const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (event == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot make a way to stop reading");
    }
    wake_ = reinterpret_cast<std::intptr_t>(event);
}

ReadStop::~ReadStop() {
    CloseHandle(reinterpret_cast<HANDLE>(wake_));
}

void ReadStop::stop() noexcept {
    stopped_.store(true, std::memory_order_release);
    SetEvent(reinterpret_cast<HANDLE>(wake_));
}

} // namespace ruk::platform
