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

BOOL WINAPI onConsoleEnd(DWORD) {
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

// A file is never rewritten in place here: nothing to hold.
void SaveSignals::hold() noexcept {}
void SaveSignals::release() noexcept {}

} // namespace ruk::platform::detail
