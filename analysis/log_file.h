// Reading one log file into the store.
#pragma once

#include "analysis/store.h"

#include <atomic>
#include <span>
#include <string>

namespace ruk {

// Thrown by readLogFile when it was cancelled.
struct ReadCancelled {};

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

// The read buffer of a run, one for each log being read. Why 64 KB: the system copies each piece
// into it, and the line loop reads it back while it is still in the nearest caches, which a
// larger piece has left by then; the reads this adds cost far less.
inline constexpr std::size_t readBufferSize = 64 * 1024;

// Reads the file at `path` as one log into `store` (see LogReader), through `buffer`. On success
// the log is finished (fileCount advanced); on any error it is abandoned (the store keeps what
// its records wrote) and the error rethrown. `sawLine` tells afterwards whether the log had a
// line, also when it failed. When `cancel` becomes true, reading stops at the next read with
// ReadCancelled. `order`, when given, is told as LaterLogsMayOpen says.
// Throws FileError naming `path` (running out of memory while the log is read gives FileError
// "Out of memory"), what LogReader throws, ReadCancelled.
void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel = nullptr, LaterLogsMayOpen* order = nullptr);

} // namespace ruk
