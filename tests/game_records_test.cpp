// A game's records read again: what each line did, by the reading's own rules, and its text as the
// reading sees it.
#include "analysis/card_views.h"
#include "analysis/game_records.h"
#include "analysis/run.h"
#include "platform/file_io.h"
#include "reference.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ruk {
namespace {

using namespace std::string_literals;

struct RecordsCase {
    const char* name;
    std::string log;
    std::size_t game; // from 0; the log's closed games for the part after its last end record
    std::vector<std::string> lines; // "NUMBER what it did"
};

std::string cellName(DealCell cell) {
    for (const View& view : views) {
        if (view.cell == cell) {
            return std::string(view.code);
        }
    }
    return "no view";
}

std::string describe(const RecordLine& line) {
    std::string text = std::to_string(line.number);
    if (line.setsRole) {
        text += " role " + std::string(line.role());
    }
    switch (line.did) {
    case RecordLine::Did::nothing:
        break;
    case RecordLine::Did::turn:
        text += " move " + std::to_string(line.move) + " " + std::string(line.code) +
                (line.decidesFirstPlayer ? " first" : "");
        break;
    case RecordLine::Did::deal:
        text += " deal " + cellName(line.cell) + " " + std::string(line.card()) +
                (line.overwritten ? " overwritten" : "");
        break;
    case RecordLine::Did::gameEnd:
        text += " end";
        break;
    }
    return text;
}

class GameRecordsCases : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(GameRecordsCases, EachLineSaysWhatItDid) {
    const RecordsCase& c = GetParam();
    testing::TempDir dir;
    const std::string path = dir.write("game.log", c.log);
    Store store;
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    readLogs(store, {path}, &control);
    const GameRecords records = readGameRecords(starts.logs[0], c.game);
    ASSERT_EQ(records.state, GameRecords::State::read);

    std::vector<std::string> found;
    std::string moveLine;
    const std::vector<std::string> lines = reference::linesOf(c.log);
    for (const RecordLine& line : records.lines) {
        found.push_back(describe(line));
        ASSERT_LE(line.number, lines.size());
        EXPECT_EQ(line.text, lines[line.number - 1]) << "the text as the reading sees it";
        if (line.did == RecordLine::Did::turn) {
            moveLine += line.code;
        }
    }
    EXPECT_EQ(found, c.lines);
    EXPECT_EQ(records.moveLine, moveLine);
    if (c.game < starts.logs[0].closedGames()) {
        EXPECT_EQ(records.moveLine, store.moveTable.cell(c.game, 0)) << "the report's move line";
    }
}

const std::string longData = std::string(100000, 'x') + ";upCardView";

INSTANTIATE_TEST_SUITE_P(
    Cases, GameRecordsCases,
    ::testing::Values(
        RecordsCase{"TurnRecordsOfEachCode",
                    "1:X:RP:\n2:X:PM:0;downNumberCardView\n3:X:RM:1;downColorCardView;0;4\n"
                    "4:X:PM:2; upCardView \n5:X:RM:3;targetCardView\n6:X:PM:4;numberCardView\n"
                    "7:X:RM:5;colorCardView\n8:X:PM:6;UpCardView\n9:X:PP:\n10:X:pm:7;upCardView\n"
                    "11:X: GE \n",
                    0,
                    {"1 move 0 P first", "2 move 1 N", "3 move 2 C", "4 move 3 U", "5 move 4 T",
                     "6 move 5 NK", "7 move 6 CK", "8 move 7 ?", "9 move 8 P", "10", "11 end"}},
        RecordsCase{"DealRecordsAndTheCellsTheyWrite",
                    "1:X:GC:5D;downNumberCardView\n2:X:GC:AS;upCardView\n"
                    "3:X:GC:3H; upCardView\n4:X:GC:7C;upCardView;x\n5:X:GC:;targetCardView\n"
                    "6:X:GE:\n",
                    0,
                    {"1 deal N 5D", "2 deal U AS overwritten", "3 deal no view 3H overwritten",
                     "4 deal U 7C", "5 deal T ", "6 end"}},
        RecordsCase{"RoleRecords",
                    "1:X:GE:\n2:TF:NK:\n3:X:PP:\n4:TF:GC:9S;upCardView\n5: TF:CK:\n6:TF:GE:\n"
                    "7:X:GE:\n",
                    1,
                    {"2 role NK", "3 move 0 P first", "4 role GC deal U 9S", "5", "6 role GE end"}},
        RecordsCase{"AGameWithNoTurnRecord",
                    "1:X:PP:\n2:X:GE:\n3:X:GC:2S;upCardView\n4:X:GP:\n",
                    1,
                    {"3 deal U 2S", "4 end"}},
        RecordsCase{"LinesEndingInCrLfAStrayCrAndAByte26",
                    "1:X:P\rP:\r\n2:X:PM:q;up\x1a"
                    "CardView\r\n3:X:RM:q;upCardView\x1a;x\n4:X:GM:\r\n"s,
                    0,
                    {"1 move 0 P first", "2 move 1 ?", "3 move 2 U", "4 end"}},
        RecordsCase{"ALongLine",
                    "1:X:PP:\n2:X:RM:" + longData + "\n3:X:GE:\n",
                    0,
                    {"1 move 0 P first", "2 move 1 U", "3 end"}},
        RecordsCase{"ThePartAfterTheLastEndRecord",
                    "1:X:GE:\n2:X:GC:4C;colorCardView\n3:X:RP:\n4:X:GC:5C;colorCardView",
                    1,
                    {"2 deal CK 4C overwritten", "3 move 0 P first", "4 deal CK 5C"}},
        RecordsCase{"ThePartAfterTheLastEndRecordEndsAtAByte26",
                    "1:X:GE:\n2:X:PP:\n\x1a"
                    "3:X:RP:\n",
                    1,
                    {"2 move 0 P first"}},
        RecordsCase{"NothingAfterTheLastEndRecord", "1:X:GE:\n", 1, {}}),
    [](const ::testing::TestParamInfo<RecordsCase>& info) { return std::string(info.param.name); });

// Within a limit, only the first lines of a game: those that end within its first bytes, and no
// more of them than the limit's lines.
TEST(GameRecords, ALimitCutsAGameShort) {
    testing::TempDir dir;
    const std::string path = dir.write("game.log", "1:X:PP:\n2:X:RP:\n3:X:RP:\n4:X:GE:\n5:X:GE:\n");
    Store store;
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    readLogs(store, {path}, &control);
    struct Limited {
        RecordsLimit limit;
        std::size_t lines;
        bool cut;
    };
    const Limited cases[] = {
        {{}, 4, false},       {{100, 4}, 4, false}, {{100, 3}, 3, true},   {{16, 100}, 2, true},
        {{17, 100}, 2, true}, {{15, 100}, 1, true}, {{32, 100}, 4, false}, {{31, 100}, 3, true},
    };
    for (const Limited& c : cases) {
        const GameRecords records = readGameRecords(starts.logs[0], 0, c.limit);
        EXPECT_EQ(records.state, GameRecords::State::read);
        EXPECT_EQ(records.lines.size(), c.lines) << c.limit.bytes << " bytes, " << c.limit.lines;
        EXPECT_EQ(records.cut, c.cut) << c.limit.bytes << " bytes, " << c.limit.lines;
    }
}

// A log of many groups of games (short games, long ones, a last part with no end record): every
// game read again is its own lines, numbered as the log has them, and makes the report's move line;
// a game of the log changed in place, its size and time of last write kept, changes its group.
TEST(GameRecords, EveryGameOfManyGroups) {
    std::string log;
    for (int game = 0; game < 300; ++game) {
        log += "1:X:GC:" + std::to_string(game % 10) + "S;upCardView\n";
        for (int move = 0; move < game % 7; ++move) {
            log += move % 2 == 0 ? "2:X:PM:" + std::to_string(move) + ";colorCardView\n"
                                 : "3:X:RP:\n"s;
        }
        if (game % 97 == 5) {
            log += "4:X:RM:" + longData + "\n"; // a long game, a group by itself
        }
        log += game % 3 == 0 ? "5:X:GE:\n" : "5:X:GM:\r\n";
    }
    log += "6:X:PP:\n7:X:GC:2S;targetCardView";
    testing::TempDir dir;
    const std::string path = dir.write("x_CK.log", log);
    Store store;
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    readLogs(store, {path}, &control);
    const LogStarts& kept = starts.logs[0];
    ASSERT_EQ(kept.closedGames(), 300u);
    EXPECT_GT(kept.group(kept.closedGames()).first, 200u) << "groups of many games";

    const std::vector<std::string> lines = reference::linesOf(log);
    std::uint64_t next = 1;
    for (std::size_t game = 0; game <= kept.closedGames(); ++game) {
        const GameRecords records = readGameRecords(kept, game);
        ASSERT_EQ(records.state, GameRecords::State::read) << "game " << game;
        ASSERT_FALSE(records.lines.empty());
        for (const RecordLine& line : records.lines) {
            ASSERT_EQ(line.number, next++) << "game " << game;
            EXPECT_EQ(line.text, lines[line.number - 1]);
        }
        EXPECT_EQ(records.lines.back().did == RecordLine::Did::gameEnd, game < kept.closedGames());
        EXPECT_EQ(records.moves > 0, kept.hadTurn(game));
        if (game < kept.closedGames()) {
            EXPECT_EQ(records.moveLine, store.moveTable.cell(game, 0)) << "game " << game;
        }
    }
    EXPECT_EQ(next, lines.size() + 1);

    // One move of game 20's group changed: the group (and only it) is no longer as the run read it.
    const auto time = std::filesystem::last_write_time(path);
    std::string changed = log;
    const std::size_t at = changed.find("2:X:PM:2;colorCardView", kept.group(20).offset);
    ASSERT_LT(at, kept.group(20).endOffset);
    changed.replace(at, 22, "2:X:PM:2;colorCardVieX"); // a move of another code
    std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
    std::filesystem::last_write_time(path, time);
    const GameGroup group = kept.group(20);
    for (const std::size_t game : {group.first, std::size_t{20}, group.first + group.games - 1}) {
        EXPECT_EQ(readGameRecords(kept, game).state, GameRecords::State::changed) << game;
    }
    // The time of the last write comes back as it was where the system keeps it as finely as it
    // is read (not so under wine): then the group after it still reads as the run read it.
    if (platform::InputFile(path).modified() == kept.modified()) {
        EXPECT_EQ(readGameRecords(kept, group.first + group.games).state, GameRecords::State::read);
    }
}

TEST(GameRecords, APipeOrADeviceCannotBeReadAgain) {
#ifndef _WIN32
    Store store;
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    readLogs(store, {"/dev/null"}, &control);
    EXPECT_FALSE(starts.logs[0].regular());
    EXPECT_EQ(readGameRecords(starts.logs[0], 0).state, GameRecords::State::notAFile);
#else
    GTEST_SKIP() << "no /dev/null";
#endif
}

} // namespace
} // namespace ruk
