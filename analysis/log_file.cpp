/*
 * Feeds a log to a LogReader piece by piece through the caller's buffer, until a read gives no
 * bytes or the reader wants no more. The log is then finished in the store; an error while
 * opening, reading or closing abandons it instead and travels on. The outer function only turns
 * exhausted memory into an error that names the file.
 */
#include "analysis/log_file.h"

#include "analysis/log_reader.h"
#include "platform/file_error.h"
#include "platform/file_io.h"

#include <new>

namespace ruk {

namespace {

void read(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
          const std::atomic<bool>* cancel, LaterLogsMayOpen* order, const ReadControl* control,
          std::size_t log) {
    LogStarts* const starts =
        control != nullptr && control->starts != nullptr ? &control->starts->logs[log] : nullptr;
    LogReader reader(store, path, starts);
    const platform::ReadStop* const stop = control != nullptr ? control->stop : nullptr;
    ReadProgress* const progress = control != nullptr ? control->progress : nullptr;
    try {
        platform::InputFile file(path, stop);
        if (starts != nullptr) {
            starts->opened(file.regular(), file.knownSize(), file.modified());
        }
        if (order != nullptr && file.regular()) {
            order->laterLogsMayOpen();
        }
        for (;;) {
            // Looked at before each read, the first included. Relaxed order is enough, as the flag
            // alone matters and no other data is read on the strength of it.
            if ((cancel != nullptr && cancel->load(std::memory_order_relaxed)) ||
                (stop != nullptr && stop->stopped())) {
                throw ReadCancelled{};
            }
            const std::size_t n = file.read(buffer.data(), buffer.size());
            if (progress != nullptr && n != 0) {
                progress->read(log, file.bytesRead(), file.knownSize());
            }
            // The reader can refuse more before the file is used up, so bytes may remain unread
            // here.
            if (n == 0 || !reader.feed(std::string_view(buffer.data(), n))) {
                break;
            }
        }
        // Size and bytes are made equal whatever ended the loop: a pipe of 150000 bytes, told with
        // size 0 until now, ends as 150000 of 150000.
        if (progress != nullptr) {
            progress->read(log, file.bytesRead(), file.bytesRead());
        }
        // Closing stays inside the try, so that an error from it abandons the log too.
        const bool regular = file.regular();
        file.close();
        if (order != nullptr && !regular) {
            order->laterLogsMayOpen();
        }
    } catch (...) {
        reader.abandon();
        sawLine = reader.sawLine();
        throw;
    }
    reader.finish();
    sawLine = reader.sawLine();
}

} // namespace

void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel, LaterLogsMayOpen* order,
                 const ReadControl* control, std::size_t log) {
    try {
        read(store, path, buffer, sawLine, cancel, order, control, log);
    } catch (const std::bad_alloc&) {
        // The reader and its line are gone by now, which leaves room for the error's text.
        throw FileError::described("Out of memory", path);
    }
}

} // namespace ruk
