// POSIX: a run given a stop reads exactly what a run without one reads, tells how far it has got,
// and ends at once when stopped, also while it waits for a named pipe that its writer holds open.
#include "analysis/log_file.h"
#include "platform/read_stop.h"
#include "report/report.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fcntl.h>
#include <future>
#include <mutex>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace ruk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

const fs::path examples = fs::path(RUK_SOURCE_DIR) / "examples";

// What a run told of each log: the last bytes and size, and how many times it told.
class Told final : public ReadProgress {
public:
    explicit Told(std::size_t logs) : last_(logs) {}
    void read(std::size_t log, std::uint64_t bytes, std::uint64_t size) noexcept override {
        const std::lock_guard lock(mutex_);
        if (bytes < last_[log].first) {
            backwards_ = true;
        }
        last_[log] = {bytes, size};
    }
    std::pair<std::uint64_t, std::uint64_t> last(std::size_t log) {
        const std::lock_guard lock(mutex_);
        return last_[log];
    }
    bool backwards() {
        const std::lock_guard lock(mutex_);
        return backwards_;
    }

private:
    std::mutex mutex_;
    std::vector<std::pair<std::uint64_t, std::uint64_t>> last_;
    bool backwards_ = false;
};

// Waits, a bounded while, for `done`.
bool eventually(const std::function<bool()>& done) {
    for (int i = 0; i < 10000 && !done(); ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

TEST(ReadStop, RunWithAStopGivesTheSameReportAndTellsEachLogsEnd) {
    const TempDir dir;
    const std::string ck = dir.write("match42_CK.log", readFile(examples / "match42_CK.log"));
    const std::string nk = dir.write("match42_NK.log", readFile(examples / "match42_NK.log"));
    // The NK log through a named pipe, written whole and closed.
    const std::string pipe = (dir.path() / "piped_NK.log").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    auto writer = std::async(std::launch::async, [&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY);
        const std::string bytes = readFile(nk);
        const bool all = fd >= 0 && ::write(fd, bytes.data(), bytes.size()) ==
                                        static_cast<ssize_t>(bytes.size());
        ::close(fd);
        return all;
    });
    const platform::ReadStop stop;
    Told told(3);
    const ReadControl control{&stop, &told};
    EXPECT_EQ(reportOf({ck, pipe, nk}, &control), reportOf({ck, nk, nk}));
    EXPECT_TRUE(writer.get());
    const std::uint64_t sizes[] = {fs::file_size(ck), fs::file_size(nk), fs::file_size(nk)};
    for (std::size_t log = 0; log < 3; ++log) {
        SCOPED_TRACE(log);
        EXPECT_EQ(told.last(log), std::make_pair(sizes[log], sizes[log])) << "told once all read";
    }
    EXPECT_FALSE(told.backwards());
}

TEST(ReadStop, StopEndsARunThatWaitsForAPipeItsWriterHoldsOpen) {
    const TempDir dir;
    const std::string ck = dir.write("match42_CK.log", readFile(examples / "match42_CK.log"));
    const std::string pipe = (dir.path() / "endless_NK.log").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0644), 0);
    // Both ends, so that the pipe has a writer and the reading never ends by itself.
    const int held = ::open(pipe.c_str(), O_RDWR | O_NONBLOCK);
    ASSERT_GE(held, 0);
    platform::ReadStop stop;
    Told told(2);
    const ReadControl control{&stop, &told};
    auto run = std::async(std::launch::async, [&] {
        try {
            reportOf({ck, pipe}, &control);
            return std::string("ended");
        } catch (const ReadCancelled&) {
            return std::string("stopped");
        } catch (const std::exception& e) {
            return std::string(e.what());
        }
    });
    // A line, so that the reading has read from the pipe and waits for more.
    ASSERT_EQ(::write(held, "1:X:PM:q;upCardView\n", 20), 20);
    ASSERT_TRUE(eventually([&] { return told.last(1).first == 20; }));
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(0)), std::future_status::timeout);
    stop.stop();
    ASSERT_EQ(run.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    EXPECT_EQ(run.get(), "stopped");
    ::close(held);
}

} // namespace
} // namespace ruk
