#include "platform/file_stamp.h"

#include "platform/file_io.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <new>

namespace ruk::platform {

FileStamp fileStamp(const std::string& path) noexcept {
    FileStamp stamp;
    if (namesOtherThanFile(path)) {
        // Not opened: a client's open takes a named pipe's instance from the log's reader.
        stamp.exists = true;
        return stamp;
    }
    std::wstring wide;
    try {
        if (!toWide(path, wide)) {
            return stamp;
        }
    } catch (const std::bad_alloc&) {
        stamp.exists = true; // cannot tell
        return stamp;
    }
    // Opened for its attributes only, which no sharing mode refuses; the handle's size is the
    // file's own, where the folder's entry of a file held open for writing may lag behind.
    const HANDLE file = CreateFileW(wide.c_str(), FILE_READ_ATTRIBUTES,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                    OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        stamp.exists = error != ERROR_FILE_NOT_FOUND && error != ERROR_PATH_NOT_FOUND;
        return stamp;
    }
    stamp.exists = true;
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileInformationByHandle(file, &information)) {
        stamp.size = (static_cast<std::uint64_t>(information.nFileSizeHigh) << 32) |
                     information.nFileSizeLow;
        stamp.written = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(information.ftLastWriteTime.dwHighDateTime) << 32) |
            information.ftLastWriteTime.dwLowDateTime);
        stamp.identity = (static_cast<std::uint64_t>(information.nFileIndexHigh) << 32) |
                         information.nFileIndexLow;
        stamp.volume = information.dwVolumeSerialNumber;
    }
    CloseHandle(file);
    return stamp;
}

} // namespace ruk::platform
