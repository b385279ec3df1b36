#include "analysis/log_reader.h"
#include "analysis/run.h"
#include "platform/file_error.h"
#include "platform/processors.h"
#include "platform/thread_priority.h"
#include "report/report.h"
#include "store_rows.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <thread>
#include <vector>

#if defined(_WIN32)
#include <windows.h>
#elif defined(__linux__)
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace ruk {
namespace {

// Reads one log given as its lines (LF-terminated) under the path `path`, without a file.
void readText(Store& store, std::string_view path, const std::vector<std::string>& lines) {
    // One reader serves one log, and finish() must close it: a log counts as a file even when no
    // line was fed, as the empty logs of NoLimitOnGamesOrFiles show.
    LogReader reader(store, path);
    for (const std::string& line : lines) {
        reader.feed(line);
        reader.feed("\n");
    }
    reader.finish();
}

TEST(Role, FromPath) {
    const std::pair<const char*, const char*> cases[] = {
        {"C:\\logs\\deck\\game1.log", "CK"}, // DECK holds CK
        {"C:\\logs\\nk_game.log", "NK"},
        {"C:\\logs\\ckNK.log", "NK"},     // NK wins when both occur
        {"/home/u/logs/plain.log", "CK"}, // nothing set yet: CK
        {"/x/Nk/y.log", "NK"},
    };
    for (const auto& [path, role] : cases) {
        // A path without a mark keeps the role already in the store, so a shared store would let
        // one case decide the next.
        Store store;
        readText(store, path, {});
        EXPECT_EQ(store.logRole, role) << path;
    }
}

TEST(Role, UnmarkedPathKeepsThePreviousRole) {
    Store fresh;
    readText(fresh, "/logs/one.log", {});
    readText(fresh, "/logs/two.log", {});
    EXPECT_EQ(fresh.logRole, "CK");

    Store afterNk;
    readText(afterNk, "/logs/x_NK.log", {});
    readText(afterNk, "/logs/one.log", {});
    EXPECT_EQ(afterNk.logRole, "NK");
    readText(afterNk, "/logs/two.log", {});
    EXPECT_EQ(afterNk.logRole, "NK");
}

TEST(Role, RoleRecordOverridesThePath) {
    Store store;
    // PM is a turn of the log's own role, so the first player shows that role: the TF record has
    // made it NK although the path says CK.
    readText(store, "/logs/a_CK.log", {"1:TF:NK:", "2:X:PM:q;upCardView", "3:X:GE:"});
    EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), "NK"); // own move of an NK log
    EXPECT_EQ(store.logRole, "NK");                            // and it stays for the next log
    // This log starts again at row 0 and writes the first player there anew, so CK would appear if
    // the role had been reset.
    readText(store, "/logs/plain.log", {"1:X:PM:q;upCardView", "2:X:GE:"});
    EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), "NK");

    // The role is taken as written: "ck" is not "CK", so it counts as NK.
    Store lower;
    readText(lower, "/logs/a_CK.log", {"1:TF:ck:", "2:X:PM:q;upCardView", "3:X:GE:"});
    EXPECT_EQ(lower.logRole, "ck");
    EXPECT_EQ(lower.dealTable.cell(0, firstPlayerCell), "NK");
}

struct GameCase {
    const char* name;
    const char* path;
    std::vector<std::string> lines;
    std::string moveLine;
    std::string firstPlayer;
};

TEST(Parser, OneGame) {
    // PM and PP are turns of the log's own role, RM and RP of the other one, and the first turn
    // decides the first player: RP first in a CK log gives NK. Views add their letters and passes
    // add P, so colorCardView, RP, upCardView give CK, P and U, joined as CKPU.
    const GameCase cases[] = {
        {"own move first",
         "/a_CK.log",
         {"1:X:PM:a;colorCardView;b;c", "2:X:RP:", "3:X:RM:q;upCardView", "4:X:GE:"},
         "CKPU",
         "CK"},
        {"other's pass first",
         "/a_CK.log",
         {"1:X:RP:", "2:X:PM:a;colorCardView", "3:X:RM:q;upCardView", "4:X:GE:"},
         "PCKU",
         "NK"},
        {"NK log, own pass first",
         "/a_NK.log",
         {"1:X:PP:", "2:X:RM:q;numberCardView", "3:X:GP:"},
         "PNK",
         "NK"},
        {"NK log, other's move first",
         "/a_NK.log",
         {"1:X:RM:q;targetCardView", "2:X:GM:"},
         "T",
         "CK"},
        {"codes are trimmed",
         "/a_CK.log",
         {"1:X: PM :q;downColorCardView", "2:X:\tGE:"},
         "C",
         "CK"},
        {"lower-case codes are ignored",
         "/a_CK.log",
         {"1:X:pm:q;upCardView", "2:X:RM:q;upCardView", "3:X:ge:", "4:X:GE:"},
         "U",
         "NK"},
        {"unknown view", "/a_CK.log", {"1:X:PM:q;sideCardView", "2:X:PM:", "3:X:GE:"}, "??", "CK"},
        {"deal records only", "/a_CK.log", {"1:X:GC:4;upCardView", "2:X:GE:"}, "", "CK"},
        {"blank and junk lines",
         "/a_CK.log",
         {"", "   ", "junk", "::::", "1:X:PP:", "9:X:GE:x"},
         "P",
         "CK"},
    };
    for (const GameCase& c : cases) {
        Store store;
        readText(store, c.path, c.lines);
        ASSERT_EQ(store.gameCount, 1) << c.name;
        EXPECT_EQ(store.moveTable.cell(0, 0), c.moveLine) << c.name;
        EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), c.firstPlayer) << c.name;
    }
}

TEST(Parser, GameWithoutTurnsTakesTheLatestFirstPlayer) {
    Store store;
    // An end record closes a game even with nothing before it, so these four records make three
    // games. RP in a CK log makes NK the first player of the second, and the third has no turn to
    // change that.
    readText(store, "/a_CK.log", {"1:X:GE:", "2:X:RP:", "3:X:GE:", "4:X:GE:"});
    EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), "CK"); // nothing decided yet
    EXPECT_EQ(store.dealTable.cell(1, firstPlayerCell), "NK");
    EXPECT_EQ(store.dealTable.cell(2, firstPlayerCell), "NK"); // carried from game 1
}

TEST(Parser, DealCells) {
    Store store;
    // The data of GC is card;view, and what follows a second semicolon is ignored. The view picks
    // the cell and is compared with its leading blank.
    readText(store, "/a_CK.log",
             {"1:X:GC:7;targetCardView", "2:X:GC:3; upCardView", "3:X:GC:9;colorCardView",
              "4:X:GC:5;colorCardView", "5:X:GC:A b;numberCardView;extra"});
    ASSERT_EQ(store.dealTable.rows(), 1u);
    const DealRow row = dealRow(store, 0);
    EXPECT_EQ(row[targetCell], "7");
    // A card with an unmatched view goes to the cell that otherwise holds the first player. No end
    // record has written one here, so the card still shows.
    EXPECT_EQ(row[firstPlayerCell], "3"); // " upCardView" matches nothing
    EXPECT_EQ(row[upCell], "");
    EXPECT_EQ(row[colorCell], "5");    // a later card for the same view wins
    EXPECT_EQ(row[numberCell], "A b"); // the card text is not trimmed or split
    EXPECT_EQ(row[unusedCell], "");
    EXPECT_EQ(store.gameCount, 0); // no end record: no row of moves
    EXPECT_EQ(store.moveTable.games(0), 0u);
    EXPECT_EQ(store.fileCount, 1); // but the column advanced
}

// Two logs read in a fresh store: every cell of the store afterwards.
TEST(Run, CompleteTwoFileRun) {
    Store store;
    readText(store, "/logs/a_CK.log",
             {"1:X:GC:4;downNumberCardView", "2:X:GC:7;downColorCardView", "3:X:PM:q;upCardView",
              "4:X:RM:q;colorCardView", "5:X:PP:", "6:X:GE:", "7:X:GC:2;targetCardView",
              "8:X:RP:", "9:X:GM:", "10:X:GP:"});
    readText(
        store, "/logs/b_NK.log",
        {"1:X:PM:q;numberCardView", "2:X:GE:", "3:X:PM:q;downColorCardView", "4:X:GE:", "5:X:GE:"});
    EXPECT_EQ(store.gameCount, 3);
    EXPECT_EQ(store.fileCount, 2);
    // Row 0 is game 0 of both logs: the first gives U, CK and P, the second NK. GM and GP end
    // games too, so the first log also has three.
    const MoveRows moves = {{"UCKP", "NK"}, {"P", "C"}, {"", ""}};
    EXPECT_EQ(moveRows(store), moves);
    // Both logs write the same deal rows. Game 0 opens with PM in both, CK's turn in the first log
    // and NK's in the second, and the later NK stays.
    const std::vector<DealRow> deals = {
        {"4", "7", "", "", "", "", "NK", ""},
        {"", "", "", "2", "", "", "NK", ""},
        {"", "", "", "", "", "", "NK", ""},
    };
    EXPECT_EQ(dealRows(store), deals);
    EXPECT_EQ(store.firstField, "5");
    EXPECT_EQ(store.kindField, "X");
    EXPECT_EQ(store.codeField, "GE");
    EXPECT_EQ(store.dataField, "");
}

// The tables grow with the logs: more than a hundred games and files are all kept and reported.
TEST(Run, NoLimitOnGamesOrFiles) {
    Store store;
    std::vector<std::string> longLog;
    for (int game = 0; game < 250; ++game) {
        longLog.push_back("1:X:GC:" + std::to_string(game) + ";upCardView");
        longLog.push_back("2:X:PP:");
        longLog.push_back("3:X:GE:");
    }
    for (int file = 0; file < 150; ++file) {
        // The first log holds 250 games and the next 149 are empty, yet they take columns too. The
        // long log read again below is number 151: it lands in column 150 and reuses rows 0 to
        // 249, so the game count stays 250.
        readText(store, "/logs/a_CK.log", file == 0 ? longLog : std::vector<std::string>{});
    }
    readText(store, "/logs/a_CK.log", longLog);
    EXPECT_EQ(store.fileCount, 151);
    EXPECT_EQ(store.gameCount, 250);
    EXPECT_EQ(store.dealTable.cell(249, upCell), "249");
    EXPECT_EQ(store.moveTable.cell(249, 150), "P");

    Output out;
    stampafinale(store, out);
    std::size_t lines = 0;
    const std::string_view text = out;
    for (std::size_t at = text.find("\r\n"); at != text.npos; at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    EXPECT_EQ(lines, 249u * (151 + 3));
}

// Turns after a log's last end record do not decide the first player of the next log's first game.
TEST(Run, EachLogStartsWithTheFirstMoveOpen) {
    Store store;
    // If the trailing RP carried over, the next log's first game would have NK as first player and
    // a P before its U.
    readText(store, "/logs/a_CK.log", {"1:X:PM:q;upCardView", "2:X:GE:", "3:X:RP:"});
    readText(store, "/logs/b_CK.log", {"1:X:PM:q;upCardView", "2:X:GE:"});
    EXPECT_EQ(store.dealTable.cell(0, firstPlayerCell), "CK");
    EXPECT_EQ(store.moveTable.cell(0, 1), "U");
}

TEST(Run, FileErrorsNameTheFileAndStopTheRun) {
    testing::TempDir dir;
    const std::string good = dir.write("good.log", "1:X:PP:\n2:X:GE:\n3:X:GE:\n");
    const std::string notAFolder = good + "/inside.log";
    const std::string missing = (dir.path() / "missing.log").string();
    const std::string folder = dir.path().string();

    struct ErrorCase {
        std::string path;
        int code;
        const char* text;
    };
    const ErrorCase cases[] = {
        {missing, 2, "File not found"},
        {notAFolder, 3, "Invalid filename"},
        {folder, 5, "File access denied"},
    };
    for (const ErrorCase& c : cases) {
        Store store;
        try {
            // The good log stands on both sides of the failing one: a file count of 1 shows that
            // the first was kept and the third not read.
            readLogs(store, {good, c.path, good});
            ADD_FAILURE() << "no error for " << c.path;
        } catch (const FileError& e) {
            EXPECT_EQ(e.code(), c.code) << c.path;
            EXPECT_STREQ(e.what(), c.text) << c.path;
            EXPECT_EQ(e.path(), c.path);
        }
        EXPECT_EQ(store.fileCount, 1) << "only the first log was read";
        EXPECT_EQ(store.moveTable.cell(0, 0), "P");
        EXPECT_EQ(store.codeField, "GE");
    }
}

TEST(FileError, Texts) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},
        {3, "Invalid filename"},
        {4, "Too many open files"},
        {5, "File access denied"},
        {100, "Read beyond end of file"},
        {101, "Disk full"},
        {106, "Invalid numeric input"},
        {32, "I/O error 32"},
        {1117, "I/O error 1117"},
    };
    for (const auto& [code, text] : cases) {
        EXPECT_EQ(ioErrorText(code), text);
    }
}

#if defined(_WIN32) || defined(__linux__)
// The calling thread's priority, higher numbers running first.
int threadPriority() {
#if defined(_WIN32)
    return GetThreadPriority(GetCurrentThread());
#else
    return -getpriority(PRIO_PROCESS, static_cast<id_t>(gettid()));
#endif
}

// Tells whether every thread that told its progress ran below `normal` priority.
struct PriorityWatch final : ReadProgress {
    explicit PriorityWatch(int normalPriority) : normal(normalPriority) {}
    void read(std::size_t, std::uint64_t, std::uint64_t) noexcept override {
        ++told;
        if (threadPriority() >= normal) {
            ++atNormal;
        }
    }
    const int normal;
    std::atomic<int> told{0};
    std::atomic<int> atNormal{0};
};

// A reading in the background runs every thread it reads on below normal priority, the report's
// bytes unchanged; a reading without it keeps them at normal priority. Each runs on a thread of
// its own, which the background one lowers for good.
TEST(Run, BackgroundReadingRunsBelowNormalPriority) {
    const int normal = threadPriority();
    bool lowest = false;
    std::thread([&lowest, normal] {
        platform::lowerThreadPriority();
        lowest = threadPriority() >= normal;
    }).join();
    if (lowest) {
        GTEST_SKIP() << "this test runs at the lowest priority already";
    }
    testing::TempDir dir;
    std::vector<std::string> logs;
    for (const char* name : {"a_CK.log", "b_NK.log", "c_CK.log", "d_NK.log"}) {
        std::string text;
        for (int game = 0; game < 2000; ++game) {
            text += "1:X:GC:9H;upCardView\n2:X:PM:q;upCardView\n3:X:RP:\n4:X:GE:\n";
        }
        logs.push_back(dir.write(name, text));
    }
    for (const bool background : {false, true}) {
        PriorityWatch watch(normal);
        ReadControl control;
        control.progress = &watch;
        control.background = background;
        Output report;
        std::thread([&] { report = reportOf(logs, &control); }).join();
        const Output plain = reportOf(logs);
        EXPECT_EQ(report.view(), plain.view()) << "background " << background;
        ASSERT_GE(watch.told.load(), 4);
        EXPECT_EQ(watch.atNormal.load(), background ? 0 : watch.told.load())
            << "background " << background;
    }
}
#endif

#if defined(__linux__)
// A run bound to one processor (taskset, a container's cpuset) reads its logs on one thread: the
// count is the processors the run may use, not the machine's.
TEST(Processors, OnlyThoseTheRunMayUse) {
    cpu_set_t all;
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(platform::processorsAvailable(), static_cast<unsigned>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all)) {
        ++first;
    }
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    EXPECT_EQ(platform::processorsAvailable(), 1u);
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
}
#endif

} // namespace
} // namespace ruk
