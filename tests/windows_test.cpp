// What only Windows has: sharing modes that keep a log being written from being read, drive
// letters and backslashes in the paths a role is read from, UTF-16 file names.
#include "analysis/log_reader.h"
#include "analysis/run.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "temp_dir.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace ruk {
namespace {

namespace fs = std::filesystem;

const char* const twoGames = "1:X:PM:q;upCardView\r\n2:X:GE:\r\n3:X:RP:\r\n4:X:GE:\r\n";

// The UTF-8 text of a path, as the program passes paths around.
std::string utf8(const fs::path& path) {
    const std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

fs::path fromUtf8(const std::string& text) {
    return fs::path(std::u8string(text.begin(), text.end()));
}

std::string contents(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

bool hasTemporaryFile(const fs::path& folder) {
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        if (entry.path().filename().string().rfind(".ruk-save-", 0) == 0) {
            return true;
        }
    }
    return false;
}

// Another program's handle on a file, closed at the end of the scope.
class OpenedElsewhere {
public:
    OpenedElsewhere(const fs::path& path, DWORD access, DWORD share)
        : handle_(CreateFileW(path.c_str(), access, share, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr)) {}
    ~OpenedElsewhere() {
        if (handle_ != INVALID_HANDLE_VALUE) {
            CloseHandle(handle_);
        }
    }
    OpenedElsewhere(const OpenedElsewhere&) = delete;
    OpenedElsewhere& operator=(const OpenedElsewhere&) = delete;
    bool ok() const { return handle_ != INVALID_HANDLE_VALUE; }

private:
    HANDLE handle_;
};

// A log that another program has open for writing cannot be read, whatever that program
// shares; one that others only read can.
TEST(WindowsFiles, LogOpenForWritingElsewhereIsRefused) {
    struct ShareCase {
        const char* name;
        DWORD access;
        DWORD share;
        int code; // 0: read normally
    };
    const ShareCase cases[] = {
        {"writer sharing reads", GENERIC_WRITE, FILE_SHARE_READ, 32},
        {"writer sharing reads and writes", GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, 32},
        {"writer sharing nothing", GENERIC_WRITE, 0, 32},
        {"reader sharing reads", GENERIC_READ, FILE_SHARE_READ, 0},
    };
    testing::TempDir dir;
    const std::string good = dir.write("good.log", twoGames);
    const std::string held = dir.write("held.log", twoGames);
    for (const ShareCase& c : cases) {
        OpenedElsewhere other(held, c.access, c.share);
        ASSERT_TRUE(other.ok()) << c.name;
        Store store;
        if (c.code == 0) {
            readLogs(store, {good, held});
            EXPECT_EQ(store.fileCount, 2) << c.name;
            continue;
        }
        try {
            readLogs(store, {good, held, good});
            ADD_FAILURE() << "no error: " << c.name;
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), c.code) << c.name;
            EXPECT_STREQ(e.what(), "I/O error 32") << c.name;
            EXPECT_EQ(e.path(), held) << c.name;
        }
        EXPECT_EQ(store.fileCount, 1) << c.name;
    }
}

// While the run reads a log, nobody else can open it for writing, also where a window reads it
// with a stop.
TEST(WindowsFiles, LogBeingReadCannotBeOpenedForWriting) {
    testing::TempDir dir;
    const std::string log = dir.write("a.log", twoGames);
    const platform::ReadStop stop;
    for (const platform::ReadStop* given :
         {static_cast<const platform::ReadStop*>(nullptr), &stop}) {
        SCOPED_TRACE(given != nullptr ? "with a stop" : "without a stop");
        platform::InputFile file(log, given);
        OpenedElsewhere writer(log, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE);
        const DWORD err = GetLastError();
        EXPECT_FALSE(writer.ok());
        EXPECT_EQ(err, static_cast<DWORD>(ERROR_SHARING_VIOLATION));
        file.close();
    }
}

// A disk file read with a stop gives its bytes in order, as without one (its reads are not
// overlapped); once stopped, the next read throws.
TEST(WindowsFiles, DiskFileReadWithAStopEndsAtTheNextReadOnceStopped) {
    testing::TempDir dir;
    const std::string log = dir.write("a.log", twoGames);
    platform::ReadStop stop;
    platform::InputFile file(log, &stop);
    EXPECT_TRUE(file.regular());
    EXPECT_EQ(file.knownSize(), std::string_view(twoGames).size());
    char piece[8];
    std::string read;
    for (int i = 0; i < 2; ++i) {
        read.append(piece, file.read(piece, sizeof piece));
    }
    EXPECT_EQ(read, std::string_view(twoGames).substr(0, 16));
    stop.stop();
    EXPECT_THROW(file.read(piece, sizeof piece), platform::ReadStopped);
    EXPECT_EQ(file.bytesRead(), 16u);
}

// The role comes from the whole path as given: drive letter, backslashes and folder names.
TEST(WindowsFiles, RoleFromDriveLetterAndBackslashPaths) {
    testing::TempDir dir;
    fs::create_directories(dir.path() / "deck");
    fs::create_directories(dir.path() / "plain");
    const std::string base = dir.path().string();
    ASSERT_EQ(base.substr(1, 2), ":\\") << "a full path starts with a drive letter";
    Store probe;
    probe.logRole = "--";
    LogReader(probe, base); // takes the role from the path
    if (probe.logRole != "--") {
        GTEST_SKIP() << "the temporary folder's own path holds a role: " << base;
    }
    std::ofstream(dir.path() / "deck" / "game1.log", std::ios::binary) << twoGames;
    std::ofstream(dir.path() / "plain" / "nk_game.log", std::ios::binary) << twoGames;
    std::ofstream(dir.path() / "plain" / "game2.log", std::ios::binary) << twoGames;

    struct RoleCase {
        std::string path;
        const char* role;
        const char* firstPlayer; // of game 0: the log's own move came first
    };
    const RoleCase cases[] = {
        {base + "\\deck\\game1.log", "CK", "CK"}, // DECK holds CK
        {base + "\\plain\\nk_game.log", "NK", "NK"},
        {base + "/deck/../plain/nk_game.log", "NK", "NK"}, // forward slashes open too
        {base + "\\plain\\game2.log", "CK", "CK"},         // nothing set yet
    };
    for (const RoleCase& c : cases) {
        Store store;
        readLogs(store, {c.path});
        EXPECT_EQ(store.logRole, c.role) << c.path;
        EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), c.firstPlayer) << c.path;
        EXPECT_EQ(store.moveTable.cell(0, 0), "U") << c.path;
    }
}

// File names outside the ANSI code page, given as UTF-8, are read and written.
TEST(WindowsFiles, NonAsciiFileNames) {
    testing::TempDir dir;
    const std::string folder = utf8(dir.path() / fs::path(u8"Überprüfung κάρτες 日本"));
    fs::create_directories(fromUtf8(folder));
    const std::string log = folder + "\\" + reinterpret_cast<const char*>(u8"партия_ck.log");
    std::ofstream(fromUtf8(log), std::ios::binary) << twoGames;

    Store store;
    readLogs(store, {log});
    EXPECT_EQ(store.fileCount, 1);
    EXPECT_EQ(store.gameCount, 2);
    EXPECT_EQ(store.logRole, "CK");
    EXPECT_EQ(store.moveTable.cell(1, 0), "P");

    const std::string report = folder + "\\" + reinterpret_cast<const char*>(u8"отчёт.txt");
    platform::writeFileAtomically(report, "first\r\n");
    platform::writeFileAtomically(report, "second\r\n");
    EXPECT_EQ(contents(fromUtf8(report)), "second\r\n");
    EXPECT_FALSE(hasTemporaryFile(fromUtf8(folder)));

    // A name that cannot be UTF-8 names no file.
    try {
        readLogs(store, {folder + "\\\xff.log"});
        ADD_FAILURE() << "no error for a name that is not UTF-8";
    } catch (const FileError& e) {
        EXPECT_EQ(e.code(), ERROR_INVALID_NAME);
        EXPECT_STREQ(e.what(), "I/O error 123");
    }
}

// A save that fails keeps the old file and leaves no temporary file; the reason is the
// system's own description, without its final full stop.
TEST(WindowsFiles, FailedSaveKeepsTheOldFile) {
    testing::TempDir dir;
    const std::string report = dir.write("report.txt", "old\r\n");
    const std::string prefix = "Cannot create file \"";
    {
        OpenedElsewhere reader(report, GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(reader.ok());
        try {
            platform::writeFileAtomically(report, "new\r\n");
            ADD_FAILURE() << "replaced a file that is open without delete sharing";
        } catch (const WriteError& e) {
            const std::string text = e.what();
            EXPECT_EQ(text.rfind(prefix + report + "\". ", 0), 0u) << text;
            EXPECT_GT(text.size(), prefix.size() + report.size() + 3) << text;
            EXPECT_NE(text.back(), '.') << text;
            EXPECT_NE(text.back(), '\n') << text;
        }
    }
    EXPECT_EQ(contents(report), "old\r\n");
    EXPECT_FALSE(hasTemporaryFile(dir.path()));

    const std::string missingFolder = (dir.path() / "no" / "such" / "r.txt").string();
    try {
        platform::writeFileAtomically(missingFolder, "new\r\n");
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const WriteError& e) {
        EXPECT_EQ(std::string(e.what()).rfind(prefix + missingFolder + "\". ", 0), 0u) << e.what();
    }
}

// What a save does to each kind of target: a file keeps its attributes (ReplaceFileW), a new
// name is made, a read-only file and a folder are refused and kept, a device is written into.
TEST(WindowsFiles, SaveTargets) {
    testing::TempDir dir;
    const std::string bytes = "AS   QH   CK\r\n\r\nCPPTUNCK\r\n\r\n";
    const auto attributes = [](const std::string& path) {
        return GetFileAttributesW(fromUtf8(path).c_str());
    };

    const std::string hidden = dir.write("hidden.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(fromUtf8(hidden).c_str(), FILE_ATTRIBUTE_HIDDEN));
    platform::writeFileAtomically(hidden, bytes);
    EXPECT_EQ(contents(hidden), bytes);
    // Wine's ReplaceFileW moves the new file over the old one and merges nothing.
    const bool underWine =
        GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr;
    if (!underWine) {
        EXPECT_NE(attributes(hidden) & FILE_ATTRIBUTE_HIDDEN, 0u) << "the file's attributes stay";
    }

    const std::string fresh = (dir.path() / "new.txt").string();
    platform::writeFileAtomically(fresh, bytes);
    EXPECT_EQ(contents(fresh), bytes);

    const std::string readOnly = dir.write("read-only.txt", "old\r\n");
    ASSERT_TRUE(SetFileAttributesW(fromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_READONLY));
    const std::string folder = (dir.path() / "folder").string();
    fs::create_directory(folder);
    for (const std::string& refused : {readOnly, folder}) {
        try {
            platform::writeFileAtomically(refused, bytes);
            ADD_FAILURE() << "replaced " << refused;
        } catch (const WriteError& e) {
            EXPECT_EQ(std::string(e.what()).rfind("Cannot create file \"" + refused + "\". ", 0),
                      0u)
                << e.what();
        }
    }
    EXPECT_EQ(contents(readOnly), "old\r\n");
    EXPECT_NE(attributes(readOnly) & FILE_ATTRIBUTE_READONLY, 0u);
    EXPECT_TRUE(fs::is_empty(folder));
    SetFileAttributesW(fromUtf8(readOnly).c_str(), FILE_ATTRIBUTE_NORMAL); // to clean up

    platform::writeFileAtomically("NUL", bytes); // written into, not replaced
    EXPECT_FALSE(hasTemporaryFile(dir.path()));
    EXPECT_FALSE(hasTemporaryFile(fs::current_path()));
}

} // namespace
} // namespace ruk
