// Logs read side by side on several threads must leave the store, and raise the error, exactly
// as reading them one after the other does.
#include "analysis/log_file.h"
#include "analysis/log_reader.h"
#include "analysis/side_by_side.h"
#include "platform/file_error.h"
#include "read_outcome.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>
#include <vector>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace ruk {
namespace {

using testing::oneAfterTheOther;
using testing::Outcome;
using testing::sideBySide;

// A log of `games` games: a few deal records, turns of both roles (the first one chosen by
// `opening`), an end record; then what `tail` adds.
std::string log(int games, const std::string& opening, const std::string& tail = "") {
    std::string text;
    for (int g = 0; g < games; ++g) {
        text += "1:EV:GC:" + std::to_string(g) + "H;upCardView\r\n";
        text += "2:EV:GC:" + std::to_string(g % 3) + "S;colorCardView\r\n";
        if (g % 4 != 3) { // every fourth game has no turn record
            text += "3:EV:" + opening + ":q;targetCardView\r\n4:EV:RP:\r\n5:EV:PM:q;upCardView\r\n";
        }
        text += "6:EV:GE:\r\n";
    }
    return text + tail;
}

struct Case {
    const char* name;
    std::vector<std::pair<std::string, std::string>> logs; // file name, content
};

// A log fed into `store` under `path`.
void feed(Store& store, const std::string& path, const std::string& bytes) {
    LogReader reader(store, path);
    reader.feed(bytes);
    reader.finish();
}

struct MergeCase {
    const char* name;
    std::vector<std::pair<std::string, std::string>> earlier; // path, content: read in turn
    std::pair<std::string, std::string> later;                // read on its own, then merged
};

// A log read into a store of its own and merged leaves the run's store as reading it after the
// earlier ones does: its first games without a turn record take the first player the run had,
// its cells go over the earlier ones and leave the rest, what it carries over is its own.
TEST(MergeLog, SameStoreAsReadingItInTurn) {
    const MergeCase cases[] = {
        {"first games without turns take the run's first player",
         {{"a_CK.log", log(3, "RM")}},
         {"b_NK.log", "1:EV:GE:\n2:EV:GC:4H;upCardView\n3:EV:GE:\n" + log(2, "PM")}},
        {"a log of no turn at all takes it for every game",
         {{"a_CK.log", log(2, "PP")}},
         {"b_NK.log", "1:EV:GE:\n2:EV:GE:\n3:EV:GE:\n"}},
        {"the game in progress keeps a card in cell 6, empty or not",
         {{"a_CK.log", log(4, "RP")}},
         {"b_NK.log", "1:EV:GE:\n2:EV:GC:;sideView\n"}},
        {"turns after the last end record carry over, an earlier run's rows beyond stay",
         {{"a_CK.log", log(9, "PM")}, {"b_NK.log", log(5, "RM", "1:EV:RM:q;upCardView\n")}},
         {"c_CK.log", log(2, "RP", "1:EV:GC:7C;colorCardView\n")}},
        {"a later log with more games and cards than the earlier ones",
         {{"a_CK.log", "1:EV:GC:2S;upCardView\n2:EV:GE:\n"}},
         {"b_NK.log", log(12, "PM")}},
        {"an empty log, and one of no line end",
         {{"a_CK.log", log(3, "PM")}, {"b_NK.log", ""}},
         {"c_CK.log", "1:EV:PM:q;upCardView"}},
        {"a role record", {{"a_NK.log", log(2, "RM")}}, {"b_CK.log", "1:TF:ck:\n" + log(2, "PM")}},
    };
    for (const MergeCase& c : cases) {
        Store inTurn;
        Store run;
        for (const auto& [path, bytes] : c.earlier) {
            feed(inTurn, path, bytes);
            feed(run, path, bytes);
        }
        feed(inTurn, c.later.first, c.later.second);
        Store own;
        own.firstPlayer = {};
        feed(own, c.later.first, c.later.second);
        mergeLog(run, own, !c.later.second.empty());
        EXPECT_TRUE(run == inTurn) << c.name;
        EXPECT_EQ(own.dealTable.rows(), 0u) << c.name << ": its deal table is left empty";
    }
}

TEST(SideBySide, SameStoreAsOneAfterTheOther) {
    const Case cases[] = {
        {"logs named by role",
         {{"a_CK.log", log(40, "PM")},
          {"a_NK.log", log(25, "RM")},
          {"b_CK.log", log(60, "RP")},
          {"b_NK.log", log(3, "PP")}}},
        {"first games without turns take the first player the log before left",
         {{"a_CK.log", log(2, "RM")}, {"b_NK.log", "1:EV:GE:\n2:EV:GE:\n" + log(5, "PM")}}},
        {"turns after the last end record, and a game in progress with a card in cell 6",
         {{"a_NK.log", log(9, "PM", "1:EV:RM:q;upCardView\n2:EV:GC:7C;sideView\n")},
          {"b_CK.log", "1:EV:GE:\n"},
          {"c_NK.log", log(12, "RP", "1:EV:GC:;upCardView\n")}}},
        {"paths without a role keep the role the log before ended with",
         {{"a_CK.log", "1:TF:NK:\n" + log(6, "PM")},
          {"plain.log", log(6, "PM")},
          {"other.log", "1:TF:ck:\n" + log(6, "PM")},
          {"x_NK.log", log(7, "PM")},
          {"last.log", log(8, "RM")}}},
        {"empty logs, a log of one line without an end, a role record alone",
         {{"a_CK.log", ""},
          {"b_NK.log", log(4, "PM")},
          {"c_CK.log", "1:EV:PM:q;upCardView"},
          {"d_NK.log", "1:TF:CK:\r\n"},
          {"e_CK.log", ""}}},
        {"many short logs",
         {{"a1_CK.log", log(1, "PM")},
          {"a2_NK.log", log(2, "RM")},
          {"a3_CK.log", log(3, "PP")},
          {"a4_NK.log", log(4, "RP")},
          {"a5_CK.log", log(5, "PM")},
          {"a6_NK.log", log(1, "RM")},
          {"a7_CK.log", log(2, "PP")},
          {"a8_NK.log", log(3, "RP")},
          {"a9_CK.log", log(4, "PM")}}},
    };
    for (const Case& c : cases) {
        testing::TempDir dir;
        std::vector<std::string> paths;
        for (const auto& [name, content] : c.logs) {
            paths.push_back(dir.write(name, content));
        }
        paths.push_back(paths.front()); // the same log again
        const Outcome expected = oneAfterTheOther(paths);
        ASSERT_FALSE(expected.error) << *expected.error;
        for (unsigned threads : {2u, 3u, 8u}) {
            const Outcome got = sideBySide(paths, threads);
            EXPECT_FALSE(got.error) << c.name << ": " << *got.error;
            EXPECT_TRUE(got.store == expected.store) << c.name << ", " << threads << " threads";
        }
    }
}

// The first failing log, in the order given, ends the run with its error, and the store holds
// what the logs before it and its own records read before the error wrote; whatever the logs
// after it hold or how they fail.
TEST(SideBySide, FirstErrorInOrderEndsTheRun) {
    testing::TempDir dir;
    const std::string good = dir.write("good_CK.log", log(30, "PM"));
    const std::string other = dir.write("other_NK.log", log(50, "RM"));
    const std::string missing = (dir.path() / "missing_NK.log").string();
    const std::string folder = dir.path().string();
    const std::string notUtf8 = (dir.path() / "\xff\xfe_CK.log").string();
    const std::vector<std::vector<std::string>> runs = {
        {good, missing, other},
        {good, other, notUtf8, good}, // on Windows no file can have this name
        {good, other, good, folder, other, missing},
        {missing, good, other},
        {good, other, other, good, missing},
        {good, other, good, other, good, other, folder},
    };
    for (const auto& paths : runs) {
        const Outcome expected = oneAfterTheOther(paths);
        ASSERT_TRUE(expected.error);
        for (unsigned threads : {2u, 4u}) {
            const Outcome got = sideBySide(paths, threads);
            EXPECT_EQ(got.error, expected.error);
            EXPECT_TRUE(got.store == expected.store) << *expected.error << ", " << threads;
        }
    }
}

#ifndef _WIN32
// A named pipe, and a device named twice, among logs read ahead: read in their turn, with the
// same store as one after the other.
TEST(SideBySide, NamedPipeAndDeviceAreReadInTheirTurn) {
    testing::TempDir dir;
    const std::string before = dir.write("a_CK.log", log(20, "PM"));
    const std::string after = dir.write("c_CK.log", log(30, "RM"));
    const std::string pipe = (dir.path() / "b_NK.log").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string content = log(10, "PM");
    bool wrote = false;
    std::thread writer([&] {
        const int fd = ::open(pipe.c_str(), O_WRONLY); // waits for the reader
        wrote = fd >= 0 &&
                ::write(fd, content.data(), content.size()) == static_cast<ssize_t>(content.size());
        if (fd >= 0) {
            ::close(fd);
        }
    });
    const Outcome got = sideBySide({before, "/dev/null", pipe, after, "/dev/null", after}, 2);
    writer.join();
    ASSERT_TRUE(wrote);

    const std::string copy = dir.write("b1_NK.log", content);
    const Outcome expected =
        oneAfterTheOther({before, "/dev/null", copy, after, "/dev/null", after});
    EXPECT_FALSE(got.error);
    EXPECT_TRUE(got.store == expected.store);
}
#endif

} // namespace
} // namespace ruk
