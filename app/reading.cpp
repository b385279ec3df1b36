#include "app/reading.h"

#include "platform/read_stop.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>
#include <utility>

namespace ruk::commands {

namespace {

std::atomic<std::size_t> runningAbandoned{0};

// "1.5 MB", "820 KB", "12 bytes".
std::string amount(std::uint64_t bytes) {
    char text[32];
    if (bytes < 1000) {
        std::snprintf(text, sizeof text, "%llu bytes", static_cast<unsigned long long>(bytes));
    } else if (bytes < 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.0f KB", static_cast<double>(bytes) / 1e3);
    } else if (bytes < std::uint64_t{1000} * 1000 * 1000) {
        std::snprintf(text, sizeof text, "%.1f MB", static_cast<double>(bytes) / 1e6);
    } else {
        std::snprintf(text, sizeof text, "%.2f GB", static_cast<double>(bytes) / 1e9);
    }
    return text;
}

} // namespace

std::string progressText(const ReadingProgress& progress) {
    std::string text = "Reading " + progress.name;
    if (progress.logs > 1) {
        text +=
            " (" + std::to_string(progress.log + 1) + " of " + std::to_string(progress.logs) + ")";
    }
    text += ": " + amount(progress.read);
    if (progress.size != 0) {
        text += " of " + amount(progress.size);
    }
    return text;
}

// What the reading's thread and its owner share; the thread holds it until it ends, also after
// its owner has given up on it.
struct Reading::State final : ReadProgress {
    State(std::vector<std::string> logs, std::function<void()> whenEnded, bool lowered)
        : paths(std::move(logs)), names(logNames(paths)), background(lowered),
          ended(std::move(whenEnded)), logs(std::make_unique<Log[]>(paths.size())) {}

    // How far each log has got, as the run tells it.
    struct Log {
        std::atomic<std::uint64_t> read{0};
        std::atomic<std::uint64_t> size{0};
        std::atomic<bool> told{false};
        bool whole() const noexcept {
            return told.load(std::memory_order_acquire) &&
                   read.load(std::memory_order_relaxed) == size.load(std::memory_order_relaxed);
        }
    };

    void read(std::size_t log, std::uint64_t bytes, std::uint64_t size) noexcept override {
        logs[log].read.store(bytes, std::memory_order_relaxed);
        logs[log].size.store(size, std::memory_order_relaxed);
        logs[log].told.store(true, std::memory_order_release);
    }

    void run() noexcept {
        try {
            // Where each game begins, kept for what the report's bytes came from.
            RunStarts starts;
            const ReadControl control{&stop, this, &starts, background};
            outcome = open(paths, &control);
        } catch (...) {
            outcome.error = "Out of memory."; // open() throws std::bad_alloc only
        }
        const std::lock_guard lock(mutex);
        done.store(true, std::memory_order_release);
        if (ended) {
            ended();
        }
        if (abandoned) {
            --runningAbandoned;
        }
    }

    const std::vector<std::string> paths;
    const std::vector<std::string> names;
    const bool background;
    platform::ReadStop stop;
    std::mutex mutex; // over `ended`, `abandoned` and the setting of `done`
    std::function<void()> ended;
    bool abandoned = false; // the owner has gone without waiting for the thread
    const std::unique_ptr<Log[]> logs;
    std::atomic<bool> done{false};
    Outcome outcome; // the thread's until `done`
    std::thread thread;
};

Reading::Reading(std::vector<std::string> paths, std::function<void()> ended,
                 ReadingPriority priority)
    : state_(std::make_shared<State>(std::move(paths), std::move(ended),
                                     priority == ReadingPriority::background)) {
    state_->thread = std::thread([state = state_] { state->run(); });
}

Reading::~Reading() {
    stop();
    bool done = false;
    {
        const std::lock_guard lock(state_->mutex);
        state_->ended = nullptr;
        done = state_->done.load(std::memory_order_relaxed);
        if (!done) {
            state_->abandoned = true;
            ++runningAbandoned;
        }
    }
    if (done) {
        state_->thread.join(); // it has only to return
    } else {
        // Most often it ends in a moment, as the stop wakes its read; a read that the system
        // holds up ends when the system lets it. Either way it holds the state it needs.
        state_->thread.detach();
    }
}

void Reading::stop() noexcept {
    state_->stop.stop();
}

bool Reading::done() const noexcept {
    return state_->done.load(std::memory_order_acquire);
}

ReadingProgress Reading::progress() const {
    const State& state = *state_;
    ReadingProgress progress;
    progress.logs = state.paths.size();
    if (progress.logs == 0) {
        return progress;
    }
    std::size_t log = 0;
    while (log + 1 < progress.logs && state.logs[log].whole()) {
        ++log;
    }
    progress.log = log;
    progress.name = state.names[log];
    progress.read = state.logs[log].read.load(std::memory_order_relaxed);
    progress.size = state.logs[log].size.load(std::memory_order_relaxed);
    return progress;
}

Outcome Reading::take() {
    return std::move(state_->outcome);
}

std::size_t Reading::leftRunning() noexcept {
    return runningAbandoned.load();
}

} // namespace ruk::commands
