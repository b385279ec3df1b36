// Windows implementation of the file calls: the wide-character API, with the system's own error
// codes (2 file not found, 3 path not found, 5 access denied, 32 sharing violation, ...).
#include "platform/file_io.h"

#include "platform/file_error.h"
#include "platform/save_signals.h"
#include "platform/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <memory>
#include <string>

namespace ruk::platform {

namespace {

HANDLE handleOf(std::intptr_t handle) {
    return reinterpret_cast<HANDLE>(handle);
}

const std::intptr_t noHandle = reinterpret_cast<std::intptr_t>(INVALID_HANDLE_VALUE);

// The largest single read or write: the calls take a 32-bit count.
constexpr std::size_t maxTransfer = 1u << 30;

// The system's description of an error, as UTF-8 ("Access is denied.\r\n" and the like).
std::string describe(DWORD err) {
    wchar_t* text = nullptr;
    const DWORD n = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                       FORMAT_MESSAGE_IGNORE_INSERTS,
                                   nullptr, err, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    if (n == 0 || text == nullptr) {
        return "System error " + std::to_string(err);
    }
    const std::unique_ptr<wchar_t, decltype(&LocalFree)> owner(text, &LocalFree);
    return toUtf8(std::wstring_view(text, n));
}

// Writes all of `bytes` to `file`. Returns 0 or the system error.
DWORD writeAll(HANDLE file, std::string_view bytes) {
    while (!bytes.empty()) {
        const auto chunk = static_cast<DWORD>(std::min(bytes.size(), maxTransfer));
        DWORD written = 0;
        if (!WriteFile(file, bytes.data(), chunk, &written, nullptr)) {
            return GetLastError();
        }
        if (written == 0) {
            return ERROR_WRITE_FAULT;
        }
        bytes.remove_prefix(written);
    }
    return 0;
}

// A name for a file of a save, `start` and a tail unique within this process and unlikely
// elsewhere.
std::wstring temporaryName(const std::wstring& start, unsigned attempt) {
    static std::atomic<unsigned> serial{0};
    wchar_t tail[64];
    std::swprintf(tail, 64, L"-%lx-%x-%lx", GetCurrentProcessId(), serial++,
                  GetTickCount() + attempt);
    return start + tail;
}

// The folder part of `path` with its trailing separator ("C:\logs\", "C:", ""): the temporary
// file goes there so that the final rename stays within one volume.
std::wstring folderOf(const std::wstring& path) {
    const std::size_t cut = path.find_last_of(L"\\/:");
    return cut == std::wstring::npos ? std::wstring() : path.substr(0, cut + 1);
}

// `path` as the system completes it (GetFullPathNameW), or `path` itself when it cannot.
std::wstring fullPathOf(const std::wstring& path) {
    std::wstring full(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n =
            GetFullPathNameW(path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
        if (n == 0) {
            return path;
        }
        if (n < full.size()) {
            full.resize(n);
            return full;
        }
        full.resize(n);
    }
}

} // namespace

FileError fileError(int systemError, const std::string& path) {
    // The system's codes are the input/output error codes themselves.
    return FileError(systemError, path);
}

InputFile::InputFile(const std::string& path, const ReadStop* stop)
    : handle_(noHandle), path_(path), stop_(stop) {
    std::wstring wide;
    if (!toWide(path, wide)) {
        throw fileError(ERROR_INVALID_NAME, path);
    }
    // Shared for reading only: a log that another program holds open for writing is refused
    // (32), and nobody can start writing to it while it is being read. A folder gives 5.
    // With a stop, a pipe or a device is read overlapped, so that a read that waits for input can
    // be cancelled.
    HANDLE file = CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN |
                                  (stop != nullptr ? FILE_FLAG_OVERLAPPED : 0),
                              nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw fileError(static_cast<int>(GetLastError()), path);
    }
    // A disk file, or a pipe, console or device (NUL, CON, \\.\pipe\...) that may never end.
    regular_ = GetFileType(file) == FILE_TYPE_DISK;
    bool overlapped = stop != nullptr;
    if (overlapped && regular_) {
        // A disk file's read ends by itself, so the stop is seen between reads, on a synchronous
        // handle: an overlapped read costs wine some 100 us more than a plain one (30 times).
        const HANDLE plain =
            ReOpenFile(file, GENERIC_READ, FILE_SHARE_READ, FILE_FLAG_SEQUENTIAL_SCAN);
        if (plain != INVALID_HANDLE_VALUE) {
            CloseHandle(file);
            file = plain;
            overlapped = false;
        }
    }
    handle_ = reinterpret_cast<std::intptr_t>(file);
    if (overlapped) {
        const HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (event == nullptr) {
            const DWORD err = GetLastError();
            CloseHandle(file);
            handle_ = noHandle;
            throw fileError(static_cast<int>(err), path);
        }
        readEvent_ = reinterpret_cast<std::intptr_t>(event);
    }
    LARGE_INTEGER size{};
    if (regular_ && GetFileSizeEx(file, &size) && size.QuadPart > 0) {
        knownSize_ = static_cast<std::uint64_t>(size.QuadPart);
    }
    FILETIME written{};
    if (regular_ && GetFileTime(file, nullptr, nullptr, &written)) {
        modified_ = static_cast<std::int64_t>(
            (static_cast<std::uint64_t>(written.dwHighDateTime) << 32) | written.dwLowDateTime);
    }
}

InputFile::~InputFile() {
    if (handle_ != noHandle) {
        CloseHandle(handleOf(handle_));
    }
    if (readEvent_ != 0) {
        CloseHandle(handleOf(readEvent_));
    }
}

namespace {

bool endOfInput(DWORD err) {
    return err == ERROR_HANDLE_EOF || err == ERROR_BROKEN_PIPE;
}

// An overlapped read of up to `chunk` bytes at `offset` of `file` (a disk file's own place; a
// pipe has none), that `stop` can cancel while it waits. Returns 0 or the system error; throws
// ReadStopped.
DWORD readStoppably(HANDLE file, HANDLE event, const ReadStop& stop, char* buffer, DWORD chunk,
                    std::uint64_t offset, DWORD& got) {
    OVERLAPPED at{};
    at.Offset = static_cast<DWORD>(offset);
    at.OffsetHigh = static_cast<DWORD>(offset >> 32);
    at.hEvent = event;
    if (!ReadFile(file, buffer, chunk, nullptr, &at)) {
        const DWORD err = GetLastError();
        if (err != ERROR_IO_PENDING) {
            return err;
        }
        const HANDLE waits[2] = {event, handleOf(stop.wakeHandle())};
        if (WaitForMultipleObjects(2, waits, FALSE, INFINITE) == WAIT_OBJECT_0 + 1) {
            CancelIoEx(file, &at);
            GetOverlappedResult(file, &at, &got, TRUE); // done with the buffer
            throw ReadStopped{};
        }
    }
    return GetOverlappedResult(file, &at, &got, FALSE) ? 0 : GetLastError();
}

} // namespace

std::size_t InputFile::read(char* buffer, std::size_t size) {
    DWORD got = 0;
    const auto chunk = static_cast<DWORD>(std::min(size, maxTransfer));
    DWORD err = 0;
    if (stop_ != nullptr && stop_->stopped()) {
        throw ReadStopped{};
    }
    if (readEvent_ != 0) {
        err = readStoppably(handleOf(handle_), handleOf(readEvent_), *stop_, buffer, chunk,
                            bytesRead_, got);
    } else if (!ReadFile(handleOf(handle_), buffer, chunk, &got, nullptr)) {
        err = GetLastError();
    }
    if (err != 0) {
        if (endOfInput(err)) {
            return 0;
        }
        throw fileError(static_cast<int>(err), path_);
    }
    countRead(buffer, got);
    return got;
}

void InputFile::seek(std::uint64_t offset) {
    LARGE_INTEGER to{};
    to.QuadPart = static_cast<LONGLONG>(offset);
    // Overlapped reads (of a pipe or a device, with a stop) name their offset themselves:
    // bytesRead_.
    if (readEvent_ == 0 && !SetFilePointerEx(handleOf(handle_), to, nullptr, FILE_BEGIN)) {
        throw fileError(static_cast<int>(GetLastError()), path_);
    }
    bytesRead_ = offset;
    unendedLine_ = 0;
}

void InputFile::close() {
    const HANDLE file = handleOf(handle_);
    handle_ = noHandle;
    if (!CloseHandle(file)) {
        throw fileError(static_cast<int>(GetLastError()), path_);
    }
}

namespace {

// A folder where this user may make no file (or a read-only medium, as wine tells one).
bool refusesNewFiles(DWORD err) {
    return err == ERROR_ACCESS_DENIED || err == ERROR_WRITE_PROTECT;
}

// The user's temporary folder, with its trailing separator.
std::wstring temporaryFolder() {
    wchar_t folder[MAX_PATH + 2] = {};
    const DWORD n = GetTempPathW(MAX_PATH + 1, folder);
    return n == 0 || n > MAX_PATH ? std::wstring() : std::wstring(folder, n);
}

// Copies the rest of `from` to `to` from their current positions. Returns 0 or the system error.
DWORD copyBytes(HANDLE from, HANDLE to) {
    constexpr DWORD chunk = 1 << 16;
    const auto buffer = std::make_unique_for_overwrite<char[]>(chunk);
    for (;;) {
        DWORD got = 0;
        if (!ReadFile(from, buffer.get(), chunk, &got, nullptr)) {
            return GetLastError();
        }
        if (got == 0) {
            return 0;
        }
        if (const DWORD err = writeAll(to, std::string_view(buffer.get(), got))) {
            return err;
        }
    }
}

bool toStart(HANDLE file) {
    return SetFilePointerEx(file, LARGE_INTEGER{}, nullptr, FILE_BEGIN) != 0;
}

// Writes `bytes` as the whole of `file`, from its start, and flushes it. Returns 0 or the error.
DWORD rewrite(HANDLE file, std::string_view bytes) {
    if (!toStart(file)) {
        return GetLastError();
    }
    if (const DWORD err = writeAll(file, bytes)) {
        return err;
    }
    return SetEndOfFile(file) && FlushFileBuffers(file) ? 0 : GetLastError();
}

// Rewrites the existing file `target` in place: for a file in a folder where this user may make
// no file, so that no new file can replace it. Its old bytes are first copied to
// "NAME.ruk-old-..." in the user's temporary folder (which is the user's own) and flushed; then
// the new bytes are written over the old ones and flushed, and the copy removed. When writing
// fails, the old bytes are written back; should that fail too, the copy is kept and the error
// names it. Saves of the file wait for each other (a lock on a byte far past its end, which
// leaves its bytes free to read and write).
void writeInPlace(detail::SaveSignals& signals, const std::wstring& target, const std::string& path,
                  std::string_view bytes) {
    const HANDLE file = CreateFileW(target.c_str(), GENERIC_READ | GENERIC_WRITE,
                                    FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        throw WriteError::cannotCreate(path, describe(GetLastError()));
    }
    OVERLAPPED lock{};
    lock.Offset = 0xFFFFFFFE;
    lock.OffsetHigh = 0x7FFFFFFF;
    const bool locked = LockFileEx(file, LOCKFILE_EXCLUSIVE_LOCK, 0, 1, 0, &lock) != 0;
    const auto closeTarget = [&] {
        if (locked) {
            UnlockFileEx(file, 0, 1, 0, &lock);
        }
        return CloseHandle(file) != 0;
    };
    const std::size_t start = target.find_last_of(L"\\/:") + 1; // npos + 1 == 0
    const std::wstring folder = temporaryFolder();
    std::wstring copyName;
    HANDLE copy = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; copy == INVALID_HANDLE_VALUE; ++attempt) {
        copyName = temporaryName(folder + target.substr(start, 200) + L".ruk-old", attempt);
        signals.removeOnSignal(copyName);
        copy = CreateFileW(copyName.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_DELETE,
                           nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (copy == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            signals.forget();
            if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt == 100) {
                closeTarget();
                throw WriteError::cannotCreate(path, describe(err));
            }
        }
    }
    DWORD err = copyBytes(file, copy);
    if (err == 0 && !FlushFileBuffers(copy)) {
        err = GetLastError();
    }
    if (err != 0) { // the file itself is untouched
        CloseHandle(copy);
        DeleteFileW(copyName.c_str());
        signals.forget();
        closeTarget();
        throw WriteError::streamWrite(path);
    }
    // From here until the copy is gone, Ctrl+C waits: the file must not be left half written.
    signals.forget();
    signals.hold();
    err = rewrite(file, bytes);
    bool restored = err == 0;
    if (!restored) {
        restored = toStart(file) && toStart(copy) && copyBytes(copy, file) == 0 &&
                   SetEndOfFile(file) && FlushFileBuffers(file);
    }
    CloseHandle(copy);
    if (restored) {
        DeleteFileW(copyName.c_str());
    }
    signals.release();
    if (!closeTarget() && err == 0) {
        err = GetLastError();
    }
    if (err != 0) {
        throw WriteError::streamWrite(path, restored ? std::string() : toUtf8(copyName));
    }
}

// Writes into `file`, which the save opened, and closes it.
void writeInto(HANDLE file, const std::string& path, std::string_view bytes) {
    DWORD err = writeAll(file, bytes);
    if (!CloseHandle(file) && err == 0) {
        err = GetLastError();
    }
    if (err != 0) {
        throw WriteError::streamWrite(path);
    }
}

} // namespace

std::vector<std::string> writeFileAtomically(const std::string& path, std::string_view bytes) {
    std::wstring given;
    if (!toWide(path, given)) {
        throw WriteError::cannotCreate(path, describe(ERROR_INVALID_NAME));
    }
    // The full path: ReplaceFileW (wine's at least) takes no relative name.
    const std::wstring target = fullPathOf(given);
    // A device or a pipe (NUL, CON, \\.\pipe\...) is written into. Opening a disk file this way
    // changes nothing in it; it is closed again and replaced below.
    const HANDLE existing =
        CreateFileW(target.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (existing != INVALID_HANDLE_VALUE) {
        if (GetFileType(existing) != FILE_TYPE_DISK) {
            writeInto(existing, path, bytes);
            return {};
        }
        CloseHandle(existing);
    }
    // What creating the file over it would refuse: a read-only file, a folder.
    const DWORD attributes = GetFileAttributesW(target.c_str());
    const bool replacing = attributes != INVALID_FILE_ATTRIBUTES;
    if (replacing && (attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_DIRECTORY)) != 0) {
        throw WriteError::cannotCreate(path, describe(ERROR_ACCESS_DENIED));
    }

    detail::SaveSignals signals;
    const std::wstring folder = folderOf(target);
    std::wstring temp;
    HANDLE file = INVALID_HANDLE_VALUE;
    for (unsigned attempt = 0; file == INVALID_HANDLE_VALUE; ++attempt) {
        temp = temporaryName(folder + L".ruk-save", attempt);
        signals.removeOnSignal(temp);
        // Shared for deleting, so that Ctrl+C can remove it while it is being written.
        file = CreateFileW(temp.c_str(), GENERIC_WRITE, FILE_SHARE_DELETE, nullptr, CREATE_NEW,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) {
            const DWORD err = GetLastError();
            signals.forget();
            if (replacing && refusesNewFiles(err)) {
                // A folder that takes no new file, with a file in it that this user may write.
                writeInPlace(signals, target, path, bytes);
                return {};
            }
            if ((err != ERROR_FILE_EXISTS && err != ERROR_ALREADY_EXISTS) || attempt == 100) {
                throw WriteError::cannotCreate(path, describe(err));
            }
        }
    }
    DWORD err = writeAll(file, bytes);
    if (err == 0 && !FlushFileBuffers(file)) {
        err = GetLastError();
    }
    if (!CloseHandle(file) && err == 0) {
        err = GetLastError();
    }
    if (err != 0) {
        DeleteFileW(temp.c_str());
        throw WriteError::streamWrite(path);
    }
    // ReplaceFileW gives the new file the old one's ACL, attributes and alternate streams, which
    // a rename would drop; a new name is simply moved into place.
    const bool done =
        replacing ? ReplaceFileW(target.c_str(), temp.c_str(), nullptr,
                                 REPLACEFILE_WRITE_THROUGH | REPLACEFILE_IGNORE_MERGE_ERRORS,
                                 nullptr, nullptr) != 0
                  : MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_WRITE_THROUGH) != 0;
    if (!done) {
        err = GetLastError();
        DeleteFileW(temp.c_str());
        throw WriteError::cannotCreate(path, describe(err));
    }
    return {};
}

bool namesOtherThanFile(const std::string& path) noexcept {
    try {
        std::wstring wide;
        if (!toWide(path, wide) || wide.empty()) {
            return false;
        }
        // The device namespace: \\.\pipe\NAME, \\.\COM1.
        if (wide.rfind(L"\\\\.\\", 0) == 0) {
            return true;
        }
        // The names that stand for a device in every folder, with any extension and in any case.
        const std::size_t start = wide.find_last_of(L"\\/:") + 1; // npos + 1 == 0
        std::wstring stem = wide.substr(start, wide.find(L'.', start) - start);
        while (!stem.empty() && stem.back() == L' ') {
            stem.pop_back();
        }
        CharUpperBuffW(stem.data(), static_cast<DWORD>(stem.size()));
        static constexpr const wchar_t* devices[] = {
            L"CON",  L"PRN",  L"AUX",  L"NUL",  L"COM1", L"COM2", L"COM3",   L"COM4",
            L"COM5", L"COM6", L"COM7", L"COM8", L"COM9", L"LPT1", L"LPT2",   L"LPT3",
            L"LPT4", L"LPT5", L"LPT6", L"LPT7", L"LPT8", L"LPT9", L"CONIN$", L"CONOUT$"};
        for (const wchar_t* device : devices) {
            if (stem == device) {
                return true;
            }
        }
        const DWORD attributes = GetFileAttributesW(wide.c_str());
        return attributes != INVALID_FILE_ATTRIBUTES &&
               (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
    } catch (...) {
        return false;
    }
}

void writeStandardOutput(std::string_view bytes) {
    // WriteFile on the handle itself: no text-mode translation of LF, whatever the C runtime's
    // mode of stdout. Anything the C runtime still holds goes first.
    std::fflush(stdout);
    const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
    if (out == nullptr || out == INVALID_HANDLE_VALUE || writeAll(out, bytes) != 0) {
        throw WriteError::streamWrite("standard output");
    }
}

} // namespace ruk::platform
