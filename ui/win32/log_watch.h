// Watching the folders of the logs the window follows (ui::Face::watchLogs): Windows' change
// notifications on each folder (FindFirstChangeNotificationW: a file made, deleted, renamed,
// written to or grown), waited for on a thread of its own, which posts a message to the window
// when one came. The window then looks at the logs themselves (ui::Form::logsMayHaveChanged):
// the notification does not say which file it was.
#pragma once

#include <windows.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace ruk::win32 {

class LogWatch {
public:
    // Posts `message` to `window` when a watched folder changed: once, until taken() says that
    // the window has handled it, however many changes come meanwhile.
    LogWatch(HWND window, UINT message) noexcept : window_(window), message_(message) {}
    ~LogWatch();
    LogWatch(const LogWatch&) = delete;
    LogWatch& operator=(const LogWatch&) = delete;

    // Watches the folders of `paths` (full paths, UTF-8), in place of those watched before; none:
    // nothing. A folder that cannot be watched (gone, or beyond the 63 that one thread can wait
    // for) is left out. Throws std::bad_alloc, std::system_error when no thread can be had.
    void watch(const std::vector<std::string>& paths);
    // The window has handled the message: the next change posts it again.
    void taken() noexcept { posted_.store(false); }
    // The number of folders watched.
    std::size_t folders() const noexcept { return changes_.size(); }

private:
    void stop() noexcept;
    void run() noexcept;

    const HWND window_;
    const UINT message_;
    HANDLE stop_ = nullptr;
    std::vector<HANDLE> changes_;
    std::vector<HANDLE> waited_; // the stop, then the changes: what the thread waits for
    std::thread thread_;
    std::atomic<bool> posted_{false};
};

} // namespace ruk::win32
