// Reading one log file into the store.
#pragma once

#include "analysis/store.h"

#include <atomic>
#include <span>
#include <string>

namespace ruk {

// Thrown by readLogFile when it was cancelled.
struct ReadCancelled {};

// Reads the file at `path` as one log into `store` (see LogReader), through `buffer`. On success
// the log is finished (fileCount advanced); on any error it is abandoned (the store keeps what
// its records wrote) and the error rethrown. `sawLine` tells afterwards whether the log had a
// line, also when it failed. When `cancel` becomes true, reading stops at the next read with
// ReadCancelled.
// Throws FileError naming `path`, what LogReader throws, ReadCancelled.
void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel = nullptr);

} // namespace ruk
