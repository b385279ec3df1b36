// Stopping the reading of logs from another thread, also while a read waits in the system for
// input that may never come (a named pipe that a writer holds open, a terminal).
#pragma once

#include <atomic>
#include <cstdint>

namespace ruk::platform {

// Thrown by a read of an InputFile whose ReadStop was stopped.
struct ReadStopped {};

class ReadStop {
public:
    // Throws std::system_error when the system gives no way to wake a read (no descriptor or
    // event left).
    ReadStop();
    ~ReadStop();
    ReadStop(const ReadStop&) = delete;
    ReadStop& operator=(const ReadStop&) = delete;

    // From any thread, any number of times: a read that waits for input gives up at once, and
    // every read after it throws ReadStopped. Never throws.
    void stop() noexcept;
    bool stopped() const noexcept { return stopped_.load(std::memory_order_acquire); }

    // What a read waits on beside its input: on POSIX a descriptor that is readable once
    // stopped, on Windows an event that is set then.
    std::intptr_t wakeHandle() const noexcept { return wake_; }

private:
    std::atomic<bool> stopped_{false};
    std::intptr_t wake_ = -1;
    std::intptr_t signal_ = -1; // POSIX: the write end of the pipe whose read end is wake_
};

} // namespace ruk::platform
