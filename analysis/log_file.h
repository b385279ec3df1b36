// Reading one log file into the store.
#pragma once

#include "analysis/game_starts.h"
#include "analysis/store.h"
#include "platform/read_stop.h"

#include <atomic>
#include <cstdint>
#include <span>
#include <string>

namespace ruk {

// Thrown by readLogFile when it was cancelled or stopped.
using ReadCancelled = platform::ReadStopped;

// Where a run tells how far it has read, for a window that shows it. Told on the threads that
// read, so it must be quick, safe from several threads at once, and never throw.
class ReadProgress {
public:
    // Log `log` (its place in the run, from 0) has given `bytes` bytes so far, of `size` (the
    // size the system gave for it, 0 when it gave none, as for a pipe). Once the log has given
    // all it had, `size` is `bytes`.
    virtual void read(std::size_t log, std::uint64_t bytes, std::uint64_t size) noexcept = 0;

protected:
    ~ReadProgress() = default;
};

// What the caller of a run may give it, each optional: a stop, which ends the reading at once
// with ReadCancelled (also a read that waits for input), where to tell how far it has got, and
// where to keep where each game of each log begins. Without `starts` the run keeps nothing of
// the kind and costs no more; with it, under a byte a game for each log (analysis/game_starts.h):
// the run resets it to one LogStarts per log, each filled as its log is read, and complete()
// once that log is. `background`, for a reading that nobody waits for (a window reading again by
// itself the logs it follows): every thread of the run, the calling one included and for good,
// runs below normal priority (platform/thread_priority.h), the run leaves one of the processors
// it may use to others, and reportOf writes the report on the calling thread alone; the results
// are the same.
struct ReadControl {
    const platform::ReadStop* stop = nullptr;
    ReadProgress* progress = nullptr;
    RunStarts* starts = nullptr;
    bool background = false;
};

// Told by readLogFile when the logs after this one may be opened without anyone being able to
// tell it from reading them one after the other: once a regular file is open, or once input that
// is not a regular file (a pipe, a device) has been read to its end and closed. Never told when
// the log fails before that.
class LaterLogsMayOpen {
public:
    virtual void laterLogsMayOpen() noexcept = 0;

protected:
    ~LaterLogsMayOpen() = default;
};

// The read buffer of a run, one for each log being read: small enough that the line loop reads
// each piece while it is still in the nearest caches.
inline constexpr std::size_t readBufferSize = 64 * 1024;

// Reads the file at `path` as one log into `store` (see LogReader), through `buffer`. On success
// the log is finished (fileCount advanced); on any error it is abandoned (the store keeps what
// its records wrote) and the error rethrown. `sawLine` tells afterwards whether the log had a
// line, also when it failed. When `cancel` becomes true, reading stops at the next read with
// ReadCancelled. `order`, when given, is told as LaterLogsMayOpen says. `control`, when given,
// stops the reading as its stop says, is told its progress as log number `log` and, with
// starts, keeps where the log's games begin in starts->logs[log] (which must exist).
// Throws FileError naming `path` (running out of memory while the log is read gives FileError
// "Out of memory"), what LogReader throws, ReadCancelled.
void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel = nullptr, LaterLogsMayOpen* order = nullptr,
                 const ReadControl* control = nullptr, std::size_t log = 0);

} // namespace ruk
