// What a file is like at a moment, to tell that it has changed since: for the window that follows
// its logs as they change.
#pragma once

#include <cstdint>
#include <string>

namespace ruk::platform {

// A file's size, last write time and identity (which file the name names: a file written anew
// under the same name, or moved there, is another one). Two stamps of a file that nothing has
// changed in between are equal; a write, a truncation, a rename over it or its removal makes them
// differ.
struct FileStamp {
    bool exists = false; // the name names something, as far as the system tells
    std::uint64_t size = 0;
    std::int64_t written = 0;   // the last write, in the system's own units
    std::uint64_t identity = 0; // the file's number on its volume
    std::uint64_t volume = 0;
    friend bool operator==(const FileStamp&, const FileStamp&) = default;
};

// The stamp of `path` now, its symbolic links followed. Asks only for the file's attributes: a
// file that another program holds open for writing, even one shared with nobody, is stamped (on
// Windows its true size, not the one its folder's entry lags behind with). A name that names
// nothing gives a stamp that does not exist; one that cannot be looked at for another reason,
// a stamp that exists with nothing else known; so does, on Windows, a pipe, a device or a folder,
// which is not opened for it. Never throws.
FileStamp fileStamp(const std::string& path) noexcept;

} // namespace ruk::platform
