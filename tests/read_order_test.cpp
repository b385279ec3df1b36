// POSIX: logs read ahead on several threads are opened no earlier than reading them one after the
// other would open them: never after a log that fails, and not while a pipe before them is still
// being read. What the run gives must be what reading one after the other gives.
#include "analysis/log_file.h"
#include "analysis/side_by_side.h"
#include "platform/file_error.h"
#include "read_outcome.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <string>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace ruk {
namespace {

namespace fs = std::filesystem;

using testing::oneAfterTheOther;
using testing::Outcome;
using testing::sideBySide;

std::string games(int count, const char* opening) {
    std::string text;
    for (int g = 0; g < count; ++g) {
        text += "1:EV:GC:" + std::to_string(g) + "H;upCardView\n2:EV:" + opening +
                ":q;targetCardView\n3:EV:RP:\n4:EV:GE:\n";
    }
    return text;
}

// Counts the times files are opened, through inotify.
class OpenWatch {
public:
    OpenWatch() : fd_(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC)) {}
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    bool watch(const std::string& path) {
        return fd_ >= 0 && ::inotify_add_watch(fd_, path.c_str(), IN_OPEN) >= 0;
    }
    // The opens since the last call.
    int opens() {
        alignas(inotify_event) char buffer[4096];
        int count = 0;
        ssize_t n;
        while ((n = ::read(fd_, buffer, sizeof buffer)) > 0) {
            for (ssize_t at = 0; at < n;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                count += (event->mask & IN_OPEN) != 0;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
        return count;
    }

private:
    int fd_;
};

TEST(ReadOrder, NoLogIsOpenedAfterOneThatFails) {
    const testing::TempDir dir;
    const std::string a = dir.write("a_CK.log", games(200, "PM"));
    const std::string b = dir.write("b_NK.log", games(300, "RM"));
    const std::string c = dir.write("c_CK.log", games(100, "PP"));
    const std::string missing = (dir.path() / "missing_NK.log").string();
    const std::string folder = dir.path().string();
    struct Run {
        std::vector<std::string> paths;
        std::vector<std::string> neverOpened;
    };
    const Run runs[] = {
        {{missing, a, b, c}, {a, b, c}},
        {{a, missing, b, c}, {b, c}},
        {{a, b, folder, c}, {c}},
    };
    for (const Run& run : runs) {
        const Outcome expected = oneAfterTheOther(run.paths);
        ASSERT_TRUE(expected.error);
        // Threads race for the logs: several rounds give a log read ahead too early its chance.
        for (int round = 0; round < 20; ++round) {
            for (unsigned threads : {2u, 4u}) {
                OpenWatch watch;
                for (const std::string& path : run.neverOpened) {
                    ASSERT_TRUE(watch.watch(path)) << path;
                }
                const Outcome got = sideBySide(run.paths, threads);
                EXPECT_EQ(got.error, expected.error);
                EXPECT_TRUE(got.store == expected.store);
                ASSERT_EQ(watch.opens(), 0) << *expected.error << ", " << threads << " threads";
            }
        }
    }
}

// A log after a named pipe is opened only once the pipe is read to its end: whoever feeds the
// pipe may still change it until then (here: replaces it), as when the logs are read one after
// the other.
TEST(ReadOrder, LogAfterAPipeIsOpenedOnceThePipeEnded) {
    for (unsigned threads : {2u, 4u}) {
        const testing::TempDir dir;
        const std::string pipe = (dir.path() / "feed_NK.log").string();
        ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
        const std::string after = dir.write("after_CK.log", games(50, "PM"));
        const std::string fed = games(30, "RM");
        const std::string changed = games(70, "PP");
        bool wrote = false;
        std::thread feeder([&] {
            const int fd = ::open(pipe.c_str(), O_WRONLY); // waits for the run to open it
            const auto half = static_cast<ssize_t>(fed.size() / 2);
            wrote = fd >= 0 && ::write(fd, fed.data(), static_cast<std::size_t>(half)) == half;
            // The next log changes while the pipe is being read.
            const std::string fresh = dir.write("fresh.tmp", changed);
            wrote = wrote && std::rename(fresh.c_str(), after.c_str()) == 0;
            wrote = wrote &&
                    ::write(fd, fed.data() + half, fed.size() - static_cast<std::size_t>(half)) ==
                        static_cast<ssize_t>(fed.size()) - half;
            if (fd >= 0) {
                ::close(fd);
            }
        });
        const Outcome got = sideBySide({pipe, after}, threads);
        feeder.join();
        ASSERT_TRUE(wrote);

        const std::string copy = dir.write("copy_NK.log", fed);
        const Outcome expected = oneAfterTheOther({copy, after});
        EXPECT_FALSE(got.error) << *got.error;
        EXPECT_TRUE(got.store == expected.store) << threads << " threads";
    }
}

} // namespace
} // namespace ruk
