// POSIX: removing a save's temporary file when a signal ends the program.
#include "platform/save_signals.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <stdlib.h>
#include <unistd.h>

namespace ruk::platform::detail {

namespace {

constexpr int endingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGPIPE, SIGQUIT, SIGXCPU};
constexpr int signalCount = sizeof endingSignals / sizeof endingSignals[0];

// The state that the handler reads. A handler can take no lock and call no allocating function,
// so the name lives in a fixed buffer, written before `haveTemporary` is set.
std::mutex oneSave;
struct sigaction previous[signalCount];
bool installed[signalCount];
struct sigaction fileSizeAction; // SIGXFSZ's, before the save ignored it
bool fileSizeIgnored = false;
char temporary[PATH_MAX + 32];
std::atomic<bool> haveTemporary{false};
std::atomic<bool> holding{false};
std::atomic<int> heldSignal{0};

static_assert(std::atomic<bool>::is_always_lock_free && std::atomic<int>::is_always_lock_free,
              "used in a signal handler");

int slotOf(int signal) noexcept {
    for (int i = 0; i < signalCount; ++i) {
        if (endingSignals[i] == signal) {
            return i;
        }
    }
    return -1;
}

extern "C" void onEndingSignal(int signal) {
    const int savedErrno = errno;
    if (holding.load()) {
        heldSignal.store(signal);
        errno = savedErrno;
        return;
    }
    if (haveTemporary.exchange(false)) {
        ::unlink(temporary);
    }
    // The signal's own action from here on. It is blocked while this handler runs, so raising
    // it again delivers it as soon as the handler returns: the program ends with its status.
    const int slot = slotOf(signal);
    if (slot >= 0) {
        ::sigaction(signal, &previous[slot], nullptr);
    }
    ::raise(signal);
    errno = savedErrno;
}

} // namespace

SaveSignals::SaveSignals() {
    oneSave.lock();
    heldSignal.store(0);
    struct sigaction action {};
    action.sa_handler = onEndingSignal;
    sigemptyset(&action.sa_mask);
    for (const int s : endingSignals) {
        sigaddset(&action.sa_mask, s); // one cleanup at a time
    }
    action.sa_flags = SA_RESTART;
    for (int i = 0; i < signalCount; ++i) {
        installed[i] = false;
        struct sigaction old {};
        if (::sigaction(endingSignals[i], nullptr, &old) != 0 || old.sa_handler == SIG_IGN) {
            continue; // an ignored signal (nohup, a SIGPIPE the program ignores) stays ignored
        }
        previous[i] = old;
        installed[i] = ::sigaction(endingSignals[i], &action, nullptr) == 0;
    }
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    fileSizeIgnored = ::sigaction(SIGXFSZ, &ignore, &fileSizeAction) == 0;
}

SaveSignals::~SaveSignals() {
    forget();
    holding.store(false);
    if (fileSizeIgnored) {
        ::sigaction(SIGXFSZ, &fileSizeAction, nullptr);
    }
    for (int i = 0; i < signalCount; ++i) {
        if (installed[i]) {
            ::sigaction(endingSignals[i], &previous[i], nullptr);
        }
    }
    const int waiting = heldSignal.exchange(0);
    oneSave.unlock();
    if (waiting != 0) {
        ::raise(waiting);
    }
}

int SaveSignals::makeTemporary(const std::string& folder, const std::string& prefix) {
    const std::string pattern =
        (folder.empty() ? std::string(".") : folder) + "/" + prefix + "XXXXXX";
    if (pattern.size() >= sizeof temporary) {
        errno = ENAMETOOLONG;
        return -1;
    }
    forget();
    std::memcpy(temporary, pattern.c_str(), pattern.size() + 1);
    // Set before the file exists, so that no moment is left where a signal would miss it; until
    // mkstemp has made its name, removing the pattern finds nothing.
    haveTemporary.store(true);
    const int fd = ::mkostemp(temporary, O_CLOEXEC);
    if (fd < 0) {
        const int err = errno;
        haveTemporary.store(false);
        errno = err;
    }
    return fd;
}

const char* SaveSignals::temporaryName() const noexcept {
    return temporary;
}

void SaveSignals::forget() noexcept {
    haveTemporary.store(false);
}

void SaveSignals::hold() noexcept {
    holding.store(true);
}

void SaveSignals::release() noexcept {
    holding.store(false);
}

} // namespace ruk::platform::detail
