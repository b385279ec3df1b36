/*
 * Turns a list of log paths into one change notification per distinct folder and a single thread
 * that waits for them all. watch() begins with stop(), so handles are opened and closed only while
 * no thread runs, and waited_ stays unchanged for as long as the thread reads it. posted_ is the
 * state both sides write: run() sets it as it posts, taken() and stop() clear it.
 */
#include "ui/win32/log_watch.h"

#include "ui/win32/wide.h"

#include <algorithm>
#include <system_error>

namespace ruk::win32 {

namespace {

// What changes a log: its size, its last write, and files made, deleted or renamed in its folder.
constexpr DWORD changesWatched =
    FILE_NOTIFY_CHANGE_FILE_NAME | FILE_NOTIFY_CHANGE_SIZE | FILE_NOTIFY_CHANGE_LAST_WRITE;

// The folder of a full path: up to its last separator.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t end = path.find_last_of(L"\\/");
    if (end == std::wstring::npos) {
        return {};
    }
    // "C:\x.log" is in "C:\", not in "C:".
    return path.substr(0, end == 2 && path[1] == L':' ? end + 1 : end);
}

} // namespace

LogWatch::~LogWatch() {
    stop();
}

// Joins the thread before closing the handles it waits on. Each step copes with what was never
// made, so this also cleans up after a watch() that failed halfway.
void LogWatch::stop() noexcept {
    if (thread_.joinable()) {
        SetEvent(stop_);
        thread_.join();
    }
    for (const HANDLE change : changes_) {
        FindCloseChangeNotification(change);
    }
    changes_.clear();
    waited_.clear();
    if (stop_ != nullptr) {
        CloseHandle(stop_);
        stop_ = nullptr;
    }
    posted_.store(false);
}

void LogWatch::watch(const std::vector<std::string>& paths) {
    stop();
    std::vector<std::wstring> folders;
    for (const std::string& path : paths) {
        std::wstring folder = folderOf(widen(path));
        if (!folder.empty() && std::find(folders.begin(), folders.end(), folder) == folders.end()) {
            folders.push_back(std::move(folder));
        }
    }
    for (const std::wstring& folder : folders) {
        // Counts the notifications that opened, so a folder that could not be watched uses up no
        // place.
        if (changes_.size() == MAXIMUM_WAIT_OBJECTS - 1) {
            break; // and the stop
        }
        const HANDLE change = FindFirstChangeNotificationW(folder.c_str(), FALSE, changesWatched);
        if (change != INVALID_HANDLE_VALUE) {
            changes_.push_back(change);
        }
    }
    if (changes_.empty()) {
        return;
    }
    // Manual reset: once set it stays set, so the thread sees it even if it was busy posting.
    stop_ = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    if (stop_ == nullptr) {
        // Read before stop(), whose own calls could overwrite it.
        const DWORD error = GetLastError();
        stop();
        throw std::system_error(static_cast<int>(error), std::system_category(),
                                "Cannot watch the logs");
    }
    try {
        waited_.assign(1, stop_);
        waited_.insert(waited_.end(), changes_.begin(), changes_.end());
        thread_ = std::thread([this] { run(); });
    } catch (...) {
        stop();
        throw;
    }
}

void LogWatch::run() noexcept {
    const std::vector<HANDLE>& handles = waited_;
    for (;;) {
        const DWORD woken = WaitForMultipleObjects(static_cast<DWORD>(handles.size()),
                                                   handles.data(), FALSE, INFINITE);
        // Index 0 is the stop. With three handles, 1 and 2 are folders, and anything from 3 up,
        // WAIT_FAILED included, ends the thread.
        if (woken <= WAIT_OBJECT_0 || woken >= WAIT_OBJECT_0 + handles.size()) {
            return; // stopped, or the wait failed
        }
        // Rearmed before the post, so a change made while the window looks at the logs still wakes
        // the next wait.
        if (!FindNextChangeNotification(handles[woken - WAIT_OBJECT_0])) {
            return;
        }
        if (!posted_.exchange(true) && !PostMessageW(window_, message_, 0, 0)) {
            posted_.store(false);
        }
    }
}

} // namespace ruk::win32
