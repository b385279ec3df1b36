// Reading several logs at once on several threads, with the same result as reading them one
// after the other.
#pragma once

#include "analysis/log_file.h"
#include "analysis/store.h"

#include <string>
#include <vector>

namespace ruk {

// readLogs with `threads` threads (the calling one among them); the same contract and the same
// store afterwards, down to the last cell.
void readLogsSideBySide(Store& store, const std::vector<std::string>& paths, unsigned threads,
                        const ReadControl* control = nullptr);

// Puts a log read on its own into `run`, as if it had been read there after the logs before it:
// `log` is the store it was read into, fresh but for its first player, which starts empty
// (unknown until the log's first turn record); `sawLine`, whether the log had a line. Leaves
// `log`'s deal table empty, keeping its memory. Throws std::bad_alloc.
void mergeLog(Store& run, Store& log, bool sawLine);

} // namespace ruk
