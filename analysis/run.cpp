#include "analysis/run.h"

#include "analysis/log_file.h"
#include "analysis/side_by_side.h"
#include "platform/heap.h"
#include "platform/processors.h"
#include "platform/thread_priority.h"

#include <algorithm>
#include <memory>

namespace ruk {

namespace {

// Threads for reading logs side by side: one per processor the run may use, within reason (each
// holds a read buffer and the store of the log it reads ahead).
constexpr unsigned maxThreads = 8;

void readAll(Store& store, const std::vector<std::string>& paths, const ReadControl* control) {
    // Side by side: reading and interpreting a log takes one processor fully. In the background
    // one is left to the threads that someone waits for, also where thread priorities are not
    // kept (wine).
    unsigned processors = platform::processorsAvailable();
    if (control != nullptr && control->background && processors > 1) {
        --processors;
    }
    const auto threads =
        static_cast<unsigned>(std::min<std::size_t>({paths.size(), processors, maxThreads}));
    if (threads > 1) {
        readLogsSideBySide(store, paths, threads, control);
        return;
    }
    const auto buffer = std::make_unique_for_overwrite<char[]>(readBufferSize);
    for (std::size_t i = 0; i < paths.size(); ++i) {
        bool sawLine = false;
        readLogFile(store, paths[i], std::span<char>(buffer.get(), readBufferSize), sawLine,
                    nullptr, nullptr, control, i);
    }
}

} // namespace

void readLogs(Store& store, const std::vector<std::string>& paths, const ReadControl* control) {
    if (control != nullptr && control->starts != nullptr) {
        control->starts->reset(paths.size());
    }
    if (control != nullptr && control->background) {
        platform::lowerThreadPriority();
    }
    readAll(store, paths, control);
    platform::trimHeap(); // what the threads' heaps keep of the freed stores would count again
}

} // namespace ruk
