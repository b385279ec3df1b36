/*
 * Passes a log piece by piece through the caller's buffer to a LogReader, which is closed by
 * finish, or by abandon when opening or reading throws.
 */
#include "analysis/log_file.h"

#include "analysis/log_reader.h"
#include "platform/file_error.h"
#include "platform/file_io.h"

#include <new>

namespace ruk {

namespace {

void read(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
          const std::atomic<bool>* cancel, LaterLogsMayOpen* order) {
    // Built before the file is opened, so even a log that fails to open has begun its column,
    // which abandon then ends.
    LogReader reader(store, path);
    try {
        platform::InputFile file(path);
        if (order != nullptr && file.regular()) {
            order->laterLogsMayOpen();
        }
        for (;;) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                throw ReadCancelled{};
            }
            const std::size_t n = file.read(buffer.data(), buffer.size());
            // A byte 26 at the start of a line also stops the loop, leaving later bytes unread.
            if (n == 0 || !reader.feed(std::string_view(buffer.data(), n))) {
                break;
            }
        }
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
    // Asked after finish, which hands out a last line without a line end: for a file holding just
    // "abc" the answer is false until then.
    sawLine = reader.sawLine();
}

} // namespace

void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel, LaterLogsMayOpen* order) {
    try {
        read(store, path, buffer, sawLine, cancel, order);
    } catch (const std::bad_alloc&) {
        // The reader and its line are gone by now, which leaves room for the error's text.
        throw FileError::described("Out of memory", path);
    }
}

} // namespace ruk
