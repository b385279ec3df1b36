// POSIX: what a log whose reading fails says. This test links its own read in place of the
// platform layer's (platform/posix_read.h), so that reads fail the way a dropped network share
// or a broken device makes them fail.
#include "analysis/run.h"
#include "platform/file_error.h"
#include "platform/file_io.h"
#include "platform/posix_read.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <unistd.h>

namespace ruk::platform::detail {

// 0: read as usual; otherwise the errno that every read fails with.
int failReadsWith = 0;

ssize_t readBytes(int fd, void* buffer, std::size_t size) noexcept {
    if (failReadsWith != 0) {
        errno = failReadsWith;
        return -1;
    }
    return ::read(fd, buffer, size);
}

} // namespace ruk::platform::detail

namespace ruk {
namespace {

struct ReadErrorCase {
    const char* name;
    int error;
    int code;
    const char* text;
};

void PrintTo(const ReadErrorCase& c, std::ostream* out) {
    *out << c.name;
}

// The failures that an input/output code names, and some that none does: those are told in the
// system's own words, never with the text of an unrelated code of the same number.
const ReadErrorCase cases[] = {
    {"ENOENT", ENOENT, 2, "File not found"},
    {"ENOTDIR", ENOTDIR, 3, "Invalid filename"},
    {"ENAMETOOLONG", ENAMETOOLONG, 3, "Invalid filename"},
    {"EMFILE", EMFILE, 4, "Too many open files"},
    {"EACCES", EACCES, 5, "File access denied"},
    {"EISDIR", EISDIR, 5, "File access denied"},
    {"EBUSY", EBUSY, 32, "I/O error 32"},
    {"ENOSPC", ENOSPC, 101, "Disk full"},
    {"ENETDOWN", ENETDOWN, 0, "Network is down"}, // 100 would read "Read beyond end of file"
    {"ENETUNREACH", ENETUNREACH, 0, "Network is unreachable"}, // 101 would read "Disk full"
    // 106 would read "Invalid numeric input".
    {"EISCONN", EISCONN, 0, "Transport endpoint is already connected"},
    {"EPIPE", EPIPE, 0, "Broken pipe"},           // 32, the sharing violation
    {"ENOEXEC", ENOEXEC, 0, "Exec format error"}, // 8, our own "line too long"
    {"EIO", EIO, 0, "Input/output error"},
    {"ESTALE", ESTALE, 0, "Stale file handle"},
};

class ReadError : public ::testing::TestWithParam<ReadErrorCase> {
protected:
    void TearDown() override { platform::detail::failReadsWith = 0; }
};

TEST_P(ReadError, TextOfTheFailure) {
    const ReadErrorCase& c = GetParam();
    const FileError error = platform::fileError(c.error, "/logs/a.log");
    EXPECT_EQ(error.code(), c.code);
    EXPECT_STREQ(error.what(), c.text);
    EXPECT_EQ(error.path(), "/logs/a.log");
}

// A read that fails half way through the run: the run stops there and names the file.
TEST_P(ReadError, FailedReadStopsTheRunAndNamesTheFile) {
    const ReadErrorCase& c = GetParam();
    testing::TempDir dir;
    const std::string log = dir.write("a.log", "1:X:PP:\n2:X:GE:\n");
    Store store;
    platform::detail::failReadsWith = c.error;
    try {
        readLogs(store, {log});
        ADD_FAILURE() << "no error";
    } catch (const FileError& e) {
        EXPECT_STREQ(e.what(), c.text);
        EXPECT_EQ(e.path(), log);
    }
    EXPECT_EQ(store.fileCount, 0);
}

INSTANTIATE_TEST_SUITE_P(Posix, ReadError, ::testing::ValuesIn(cases),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ruk
