// POSIX: what Save as does to each kind of target, as one table: the bytes the target holds
// afterwards, and what must stay as it was (the kind of file, its owner, group, permission bits
// and other names, the bytes of a file that is refused). ruk-report -o goes through the same
// routine; tests/hostile_save_test.sh drives it there.
#include "app/commands.h"

#include "file_size_limit.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/xattr.h>
#include <tuple>
#include <unistd.h>

namespace ruk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

constexpr std::string_view report = "AS   QH   CK\r\n\r\nCPPTUNCK\r\n\r\n";

// The stream is a temporary and closes at the end of the statement, so the bytes are in the file
// before the caller changes its mode or saves over it.
void writeFile(const fs::path& path, std::string_view bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// Looks at the names directly in the folder, not in folders below it. rfind at position 0 is a
// starts-with test.
bool hasTemporaryFile(const fs::path& folder) {
    for (const auto& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".ruk-save-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Uses lstat, so a symbolic link is described itself and not its target. A failure is recorded, a
// zeroed structure is returned and the test goes on.
struct stat statusOf(const fs::path& path) {
    struct stat st {};
    EXPECT_EQ(::lstat(path.c_str(), &st), 0) << path;
    return st;
}

// Everything a save must keep of a file but its bytes.
struct Kept {
    uid_t uid;
    gid_t gid;
    // Holds the file's type as well as its permission bits, so comparing it also shows a change of
    // kind.
    mode_t mode;
    nlink_t links;
    bool operator==(const Kept&) const = default;
};

// The inode number is left out: a new file put in the old one's place passes if owner, mode and
// link count agree. The hard link case compares inodes itself.
Kept keptOf(const fs::path& path) {
    const struct stat st = statusOf(path);
    return {st.st_uid, st.st_gid, st.st_mode, st.st_nlink};
}

// The read end of a pipe or a socket: everything written to it so far.
std::string drain(int fd) {
    std::string got;
    char buffer[4096];
    ssize_t n;
    // Ends on 0, when the writers are gone, or on -1, when a non-blocking descriptor is empty. The
    // descriptor must be non-blocking, since the write end in the pipe and socket cases is still
    // open and read would wait.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0) {
        got.append(buffer, static_cast<std::size_t>(n));
    }
    return got;
}

// One target: `make` prepares it in `dir` and returns the path to save to; `check` looks at what
// the save left. `error` is the error box's text ("" for a save that succeeds), with "%s" for the
// path.
struct TargetCase {
    const char* name;
    std::function<std::string(const fs::path& dir)> make;
    const char* error;
    std::function<void(const fs::path& dir)> check;
    bool needsRoot = false;
};

// Owns the descriptors of a test and closes them at its end. They must stay open past make,
// because a path such as /dev/fd/5 names one only while it is open, and check still drains the
// read ends.
class Descriptors {
public:
    ~Descriptors() {
        for (int fd : fds_) {
            ::close(fd);
        }
    }
    int keep(int fd) {
        fds_.push_back(fd);
        return fd;
    }

private:
    std::vector<int> fds_;
};

TEST(SaveTargets, EachKindOfTargetGetsTheBytesAndKeepsWhatItIs) {
    const mode_t mask = ::umask(022);
    ::umask(mask);
    Descriptors fds;
    int pipeEnds[2] = {-1, -1};
    int socketEnds[2] = {-1, -1};
    const std::string bytes(report);
    const auto old = [](const fs::path& dir, const char* name, mode_t mode) {
        const fs::path file = dir / name;
        writeFile(file, "old text\n");
        ::chmod(file.c_str(), mode);
        return file;
    };
    Kept before{};

    const TargetCase cases[] = {
        {"regular file",
         [&](const fs::path& dir) {
             const fs::path f = old(dir, "t.txt", 0640);
             before = keptOf(f);
             return f.string();
         },
         "",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "t.txt"), bytes);
             EXPECT_EQ(keptOf(dir / "t.txt"), before);
         }},
        {"new name", [](const fs::path& dir) { return (dir / "new.txt").string(); }, "",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "new.txt"), bytes);
             EXPECT_EQ(statusOf(dir / "new.txt").st_mode & 07777, 0666 & ~mask);
         }},
        {"chain of symbolic links",
         [&](const fs::path& dir) {
             old(dir, "real.txt", 0600);
             fs::create_symlink("real.txt", dir / "b.txt");
             fs::create_symlink(dir / "b.txt", dir / "a.txt");
             return (dir / "a.txt").string();
         },
         "",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "real.txt"), bytes);
             EXPECT_TRUE(fs::is_symlink(dir / "a.txt"));
             EXPECT_TRUE(fs::is_symlink(dir / "b.txt"));
             EXPECT_EQ(statusOf(dir / "real.txt").st_mode & 07777, 0600u);
         }},
        {"hard link",
         [&](const fs::path& dir) {
             const fs::path f = old(dir, "t.txt", 0644);
             fs::create_hard_link(f, dir / "other-name.txt");
             before = keptOf(f);
             return f.string();
         },
         "",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "other-name.txt"), bytes) << "the other name sees it";
             EXPECT_EQ(keptOf(dir / "t.txt"), before);
             EXPECT_EQ(statusOf(dir / "t.txt").st_ino, statusOf(dir / "other-name.txt").st_ino);
         }},
        {"read-only file", [&](const fs::path& dir) { return old(dir, "t.txt", 0444).string(); },
         "Cannot create file \"%s\". Permission denied.",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "t.txt"), "old text\n");
             EXPECT_EQ(statusOf(dir / "t.txt").st_mode & 07777, 0444u);
         }},
        {"another user's file",
         [&](const fs::path& dir) {
             const fs::path f = old(dir, "t.txt", 0640);
             EXPECT_EQ(::chown(f.c_str(), 65534, 65534), 0);
             before = keptOf(f);
             return f.string();
         },
         "",
         [&](const fs::path& dir) {
             EXPECT_EQ(readFile(dir / "t.txt"), bytes);
             EXPECT_EQ(keptOf(dir / "t.txt"), before);
         },
         true},
        {"descriptor of a file opened for appending",
         [&](const fs::path& dir) {
             const fs::path f = old(dir, "log.txt", 0644);
             const int fd = fds.keep(::open(f.c_str(), O_WRONLY | O_APPEND));
             return "/proc/self/fd/" + std::to_string(fd);
         },
         "",
         [&](const fs::path& dir) { EXPECT_EQ(readFile(dir / "log.txt"), "old text\n" + bytes); }},
        {"descriptor under /dev/fd, opened for reading only",
         [&](const fs::path& dir) {
             const fs::path f = old(dir, "log.txt", 0644);
             return "/dev/fd/" + std::to_string(fds.keep(::open(f.c_str(), O_RDONLY)));
         },
         "Cannot create file \"%s\". Bad file descriptor.",
         [&](const fs::path& dir) { EXPECT_EQ(readFile(dir / "log.txt"), "old text\n"); }},
        {"descriptor of a pipe",
         [&](const fs::path&) {
             EXPECT_EQ(::pipe2(pipeEnds, O_NONBLOCK), 0);
             fds.keep(pipeEnds[0]);
             return "/dev/fd/" + std::to_string(fds.keep(pipeEnds[1]));
         },
         "", [&](const fs::path&) { EXPECT_EQ(drain(pipeEnds[0]), bytes); }},
        {"descriptor of a socket",
         [&](const fs::path&) {
             EXPECT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0, socketEnds), 0);
             fds.keep(socketEnds[0]);
             return "/proc/self/fd/" + std::to_string(fds.keep(socketEnds[1]));
         },
         "", [&](const fs::path&) { EXPECT_EQ(drain(socketEnds[0]), bytes); }},
        {"full device",
         [](const fs::path& dir) {
             // A private node, so that a faulty build can only harm this one.
             EXPECT_EQ(::mknod((dir / "full").c_str(), S_IFCHR | 0666, makedev(1, 7)), 0);
             return (dir / "full").string();
         },
         "Stream write error.",
         [](const fs::path& dir) { EXPECT_TRUE(fs::is_character_file(dir / "full")); }, true},
        {"named pipe",
         [&](const fs::path& dir) {
             EXPECT_EQ(::mkfifo((dir / "fifo").c_str(), 0644), 0);
             // A reader, so that opening it for writing does not wait.
             pipeEnds[0] = fds.keep(::open((dir / "fifo").c_str(), O_RDONLY | O_NONBLOCK));
             return (dir / "fifo").string();
         },
         "",
         [&](const fs::path& dir) {
             EXPECT_EQ(drain(pipeEnds[0]), bytes);
             EXPECT_TRUE(fs::is_fifo(dir / "fifo"));
         }},
        {"folder",
         [](const fs::path& dir) {
             fs::create_directory(dir / "folder");
             return (dir / "folder").string();
         },
         "Cannot create file \"%s\". Is a directory.",
         [](const fs::path& dir) { EXPECT_TRUE(fs::is_empty(dir / "folder")); }},
    };

    for (const TargetCase& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsRoot && ::geteuid() != 0) {
            std::printf("skipped \"%s\": needs root\n", c.name);
            continue;
        }
        const TempDir dir;
        const std::string path = c.make(dir.path());
        std::string expected = c.error;
        if (const auto at = expected.find("%s"); at != std::string::npos) {
            expected.replace(at, 2, path);
        }
        EXPECT_EQ(commands::saveAs(path, bytes).error, expected);
        c.check(dir.path());
        EXPECT_FALSE(hasTemporaryFile(dir.path()));
    }
}

using ruk::testing::FileSizeLimit;

// A file written in place (it has another name) whose new bytes do not fit gets its old bytes
// back from the copy, and the copy goes.
TEST(SaveTargets, FailedWriteInPlacePutsTheOldBytesBack) {
    const TempDir dir;
    const fs::path file = dir.path() / "t.txt";
    writeFile(file, "old text\n");
    fs::create_hard_link(file, dir.path() / "other-name.txt");
    std::string error;
    {
        const FileSizeLimit limit(16);
        error = commands::saveAs(file.string(), report).error;
    }
    EXPECT_EQ(error, "Stream write error.");
    EXPECT_EQ(readFile(file), "old text\n");
    EXPECT_EQ(readFile(dir.path() / "other-name.txt"), "old text\n");
    EXPECT_EQ(fs::hard_link_count(file), 2u);
    EXPECT_FALSE(hasTemporaryFile(dir.path()));
}

// A file's extended attributes and its ACL (kept as one) go with it when it is replaced, and none
// that the folder would give a new file is added.
TEST(SaveTargets, ReplacedFileKeepsItsExtendedAttributesAndAcl) {
    const TempDir dir;
    const fs::path file = dir.path() / "t.txt";
    writeFile(file, "old text\n");
    ::chmod(file.c_str(), 0640);
    const std::string note = "kept";
    if (::setxattr(file.c_str(), "user.note", note.data(), note.size(), 0) != 0) {
        GTEST_SKIP() << "the file system of " << dir.path() << " takes no user attributes";
    }
    // An ACL giving user 65534 read and write: owner rw-, user 65534 rw-, group r--, mask rw-,
    // others ---, as the system stores it (version 2, then tag, permissions and id per entry).
    std::string acl;
    const auto add = [&acl](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            acl += static_cast<char>((value >> (8 * i)) & 0xFF);
        }
    };
    add(2, 4);
    for (const auto& [tag, permissions, id] :
         {std::tuple{0x01u, 6u, 0xFFFFFFFFu}, std::tuple{0x02u, 6u, 65534u},
          std::tuple{0x04u, 4u, 0xFFFFFFFFu}, std::tuple{0x10u, 6u, 0xFFFFFFFFu},
          std::tuple{0x20u, 0u, 0xFFFFFFFFu}}) {
        add(tag, 2);
        add(permissions, 2);
        add(id, 4);
    }
    const bool withAcl =
        ::setxattr(file.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) == 0;
    const mode_t mode = statusOf(file).st_mode;

    EXPECT_EQ(commands::saveAs(file.string(), report).error, "");
    EXPECT_EQ(readFile(file), report);
    char value[64] = {};
    EXPECT_EQ(::getxattr(file.c_str(), "user.note", value, sizeof value), 4);
    EXPECT_EQ(std::string(value), note);
    if (withAcl) {
        std::string got(acl.size() + 16, '\0');
        const ssize_t n =
            ::getxattr(file.c_str(), "system.posix_acl_access", got.data(), got.size());
        EXPECT_EQ(got.substr(0, n < 0 ? 0 : static_cast<std::size_t>(n)), acl) << "the ACL";
    } else {
        std::printf("no ACL: the file system takes none\n");
    }
    EXPECT_EQ(statusOf(file).st_mode, mode);
    EXPECT_FALSE(hasTemporaryFile(dir.path()));
}

// A file written in place (it has another name) next to the copy that a save stopped by SIGKILL
// left: the copy stays as it was, the file is saved, and the person is told where the old text is.
TEST(SaveTargets, SaveAfterAStoppedSaveLeavesItsCopyAndSaysWhere) {
    const TempDir dir;
    const fs::path file = dir.path() / "t.txt";
    writeFile(file, "half written");
    fs::create_hard_link(file, dir.path() / "other-name.txt");
    const fs::path copy = dir.path() / "t.txt.ruk-old";
    writeFile(copy, "old text\n");

    const commands::SaveOutcome saved = commands::saveAs(file.string(), report);
    EXPECT_EQ(saved.error, "");
    EXPECT_EQ(saved.warning, "Saved \"" + file.string() +
                                 "\", but an earlier save was stopped; the old text is in " +
                                 copy.string() + ".");
    EXPECT_EQ(readFile(file), report);
    EXPECT_EQ(readFile(copy), "old text\n");
    EXPECT_FALSE(fs::exists(dir.path() / "t.txt.ruk-old-2")) << "this save's own copy is gone";
    EXPECT_FALSE(hasTemporaryFile(dir.path()));

    // A save that finds nothing says nothing.
    fs::remove(copy);
    EXPECT_EQ(commands::saveAs(file.string(), report).warning, "");
}

// The save dialog's ".txt" goes to new names and regular files, not to what only has the name.
TEST(SaveTargets, DefaultExtensionOnlyForNewNamesAndFiles) {
    const TempDir dir;
    EXPECT_EQ(::mkfifo((dir.path() / "fifo").c_str(), 0644), 0);
    writeFile(dir.path() / "file", "x");
    fs::create_directory(dir.path() / "folder");
    const std::pair<std::string, std::string> cases[] = {
        {"/dev/null", "/dev/null"},
        {"/dev/stdout", "/dev/stdout"},
        {(dir.path() / "fifo").string(), (dir.path() / "fifo").string()},
        {(dir.path() / "folder").string(), (dir.path() / "folder").string()},
        {(dir.path() / "file").string(), (dir.path() / "file.txt").string()},
        {(dir.path() / "new").string(), (dir.path() / "new.txt").string()},
    };
    for (const auto& [typed, path] : cases) {
        EXPECT_EQ(commands::withDefaultExtension(typed), path) << typed;
    }
}

} // namespace
} // namespace ruk
