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

} // namespace ruk
