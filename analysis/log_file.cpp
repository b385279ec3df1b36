#include "analysis/log_file.h"

#include "analysis/log_reader.h"
#include "platform/file_io.h"

namespace ruk {

void readLogFile(Store& store, const std::string& path, std::span<char> buffer, bool& sawLine,
                 const std::atomic<bool>* cancel) {
    LogReader reader(store, path);
    try {
        platform::InputFile file(path);
        for (;;) {
            if (cancel != nullptr && cancel->load(std::memory_order_relaxed)) {
                throw ReadCancelled{};
            }
            const std::size_t n = file.read(buffer.data(), buffer.size());
            if (n == 0 || !reader.feed(std::string_view(buffer.data(), n))) {
                break;
            }
        }
        file.close();
    } catch (...) {
        reader.abandon();
        sawLine = reader.sawLine();
        throw;
    }
    reader.finish();
    sawLine = reader.sawLine();
}

} // namespace ruk
