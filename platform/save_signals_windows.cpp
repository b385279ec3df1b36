// Windows: removing a save's temporary file when Ctrl+C, Ctrl+Break or closing the console ends
// the program. The system calls the handler on a thread of its own, so it may take locks.
#include "platform/save_signals.h"

#include <windows.h>

#include <mutex>

namespace ruk::platform::detail {

namespace {

std::mutex oneSave;
std::mutex nameLock; // never held for long: the handler takes it
std::wstring temporary;
// Set while no file is being rewritten in place; the handler waits for it.
HANDLE notHolding = CreateEventW(nullptr, TRUE, TRUE, nullptr);

BOOL WINAPI onConsoleEnd(DWORD) {
    if (notHolding != nullptr) {
        WaitForSingleObject(notHolding, INFINITE);
    }
    {
        const std::lock_guard lock(nameLock);
        if (!temporary.empty()) {
            // Opened with FILE_SHARE_DELETE: gone once the program's handles close as it ends.
            DeleteFileW(temporary.c_str());
            temporary.clear();
        }
    }
    return FALSE; // on to the next handler, which ends the program as it would have
}

} // namespace

SaveSignals::SaveSignals() {
    oneSave.lock();
    SetConsoleCtrlHandler(onConsoleEnd, TRUE);
}

SaveSignals::~SaveSignals() {
    forget();
    release();
    SetConsoleCtrlHandler(onConsoleEnd, FALSE);
    oneSave.unlock();
}

void SaveSignals::removeOnSignal(const std::wstring& name) {
    std::wstring copy = name; // allocates outside the lock
    const std::lock_guard lock(nameLock);
    temporary.swap(copy);
}

void SaveSignals::forget() noexcept {
    const std::lock_guard lock(nameLock);
    temporary.clear();
}

// The handler runs on a thread of its own: it waits while a file is rewritten in place (for
// closing the console, the system waits some seconds at most).
void SaveSignals::hold() noexcept {
    if (notHolding != nullptr) {
        ResetEvent(notHolding);
    }
}

void SaveSignals::release() noexcept {
    if (notHolding != nullptr) {
        SetEvent(notHolding);
    }
}

} // namespace ruk::platform::detail
