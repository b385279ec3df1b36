#include "analysis/run.h"

#include "analysis/log_file.h"

#include <memory>

namespace ruk {

namespace {

// Read buffer of the run. Large enough that the per-read overhead vanishes next to the
// per-line work, small enough to stay in the L2 cache.
constexpr std::size_t readBufferSize = 256 * 1024;

} // namespace

void readLogs(Store& store, const std::vector<std::string>& paths) {
    const auto buffer = std::make_unique_for_overwrite<char[]>(readBufferSize);
    for (const std::string& path : paths) {
        bool sawLine = false;
        readLogFile(store, path, std::span<char>(buffer.get(), readBufferSize), sawLine);
    }
}

} // namespace ruk
