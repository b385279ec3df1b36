// File > Open's reading on a thread of its own, so that the window goes on painting, shows how far
// the reading has got and lets the person stop it. No GUI toolkit here.
#pragma once

#include "app/commands.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace ruk::commands {

// How far a reading has got: the first log not yet read to its end (the one the reading waits
// for: logs are taken in order), or the last one once all are read.
struct ReadingProgress {
    std::size_t log = 0;  // from 0
    std::size_t logs = 0; // how many there are
    std::string name;     // its file name, UTF-8
    std::uint64_t read = 0;
    std::uint64_t size = 0; // 0 where the system gives no size (a pipe, a device)
};

// "Reading NAME (2 of 3): 1.5 of 4.0 MB", without "(2 of 3)" for a single log and without
// "of 4.0" where there is no size. Throws std::bad_alloc only.
std::string progressText(const ReadingProgress& progress);

// Whether a person waits for a reading (Open, F5), or nobody does (a window reading again by
// itself the logs it follows): then its threads run below normal priority, so that they leave
// the processors to the window's thread first (ReadControl::background).
enum class ReadingPriority { normal, background };

class Reading {
public:
    // Starts reading `paths` on a new thread, exactly as open(paths) reads them, keeping where
    // each game of each log begins (Outcome::starts: under a byte a game for each log), at
    // `priority`. `ended` is called on that thread once the outcome is ready: it must be safe to
    // call from any thread (it wakes the window's). Throws std::system_error when no thread can
    // be had, std::bad_alloc.
    Reading(std::vector<std::string> paths, std::function<void()> ended,
            ReadingPriority priority = ReadingPriority::normal);
    // Stops the reading if it still runs, and leaves its thread to end on its own: a read that
    // the system holds up (a slow network share) holds up neither the window nor the program's
    // end. `ended` is not called after this.
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;

    // Stops the reading: any thread, any number of times; never throws.
    void stop() noexcept;
    // The outcome is ready.
    bool done() const noexcept;
    // How far it has got; from any thread. Throws std::bad_alloc only.
    ReadingProgress progress() const;
    // The outcome, once done(): open(paths)'s, or only `stopped` when stop() came first. Once.
    Outcome take();

    // The readings whose thread is still running after they were given up (a read the system
    // holds up): the program then ends without waiting for them (std::_Exit). Never throws.
    static std::size_t leftRunning() noexcept;

private:
    struct State;
    std::shared_ptr<State> state_;
};

} // namespace ruk::commands
