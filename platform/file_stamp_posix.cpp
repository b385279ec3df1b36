/*
 * Fills the stamp from a single stat call, which follows links and opens nothing.
 */
#include "platform/file_stamp.h"

#include <cerrno>

#include <sys/stat.h>

namespace ruk::platform {

FileStamp fileStamp(const std::string& path) noexcept {
    FileStamp stamp;
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0) {
        // Only these two errors mean that nothing is there; after another, such as EACCES, the
        // stamp exists with its other fields zero.
        stamp.exists = errno != ENOENT && errno != ENOTDIR;
        return stamp;
    }
    stamp.exists = true;
    stamp.size = static_cast<std::uint64_t>(status.st_size);
    stamp.written = static_cast<std::int64_t>(status.st_mtim.tv_sec) * 1'000'000'000 +
                    static_cast<std::int64_t>(status.st_mtim.tv_nsec);
    stamp.identity = static_cast<std::uint64_t>(status.st_ino);
    stamp.volume = static_cast<std::uint64_t>(status.st_dev);
    return stamp;
}

} // namespace ruk::platform
