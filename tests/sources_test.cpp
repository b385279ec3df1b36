// What the bytes of a report came from: the cases of tests/records/cases.txt, found by walking the
// report's own bytes and checked against them and against the logs' lines; and the logs that
// changed on disk since they were read.
#include "analysis/card_views.h"
#include "analysis/log_file.h"
#include "reference.h"
#include "report/blocks.h"
#include "report/report.h"
#include "report/sources.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruk {
namespace {

namespace fs = std::filesystem;
using testing::readFile;

// Reads logs into a report while keeping where the games begin, then asks for the source of the
// bytes of a reported game and compares the answers with the expected text of each case. The
// helpers that build this text walk a report line from its first byte, take a record's length as
// the next step, and check each record on the way. The remaining tests cover game numbers outside
// the report, a game longer than the line limit, and logs altered between the reading and the
// question.
const fs::path records = fs::path(RUK_SOURCE_DIR) / "tests" / "records";

// The game number counts from 1 in the report. A case that leaves it out keeps 0, for which the
// sources throw.
struct SourceCase {
    std::string name;
    std::size_t game = 0;
    std::vector<std::string> logs; // file names in tests/records
    std::string expected;          // one line per log, then the cards, then the first player
};

// The cases of cases.txt.
std::vector<SourceCase> sourceCases() {
    std::ifstream in(records / "cases.txt");
    std::vector<SourceCase> cases;
    std::string line;
    while (std::getline(in, line)) {
        // The rfind from position 0 tests only the line's beginning. All three keywords have four
        // letters and a space, so the value starts at byte 5 each time.
        if (line.rfind("case ", 0) == 0) {
            cases.push_back({line.substr(5), 0, {}, {}});
        } else if (cases.empty() || line.empty() || line[0] == '#') {
            // Comes before the branches that use cases.back(), so a line ahead of the first case
            // is skipped instead of reaching into an empty list.
            continue;
        } else if (line.rfind("game ", 0) == 0) {
            cases.back().game = std::stoul(line.substr(5));
        } else if (line.rfind("logs ", 0) == 0) {
            // Names are split at white space, so a log's file name here cannot contain a space.
            std::istringstream names(line.substr(5));
            for (std::string name; names >> name;) {
                cases.back().logs.push_back(name);
            }
        } else {
            // Any other line is expected text, kept in file order with a line end after it. It has
            // to follow the order in which the test builds its own text.
            cases.back().expected += line + "\n";
        }
    }
    return cases;
}

// A run that keeps where its games begin, its report and their sources.
struct ReadRun {
    Output report;
    ReportSources sources;
};

// The control holds only a pointer to the local starts, which reportOf fills as it reads. They are
// moved into the sources only after that call has returned; moved sooner, they would hold no
// games.
ReadRun read(const std::vector<std::string>& paths) {
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    Output report = reportOf(paths, &control);
    return {std::move(report), ReportSources(std::move(starts))};
}

std::string nameOf(const std::string& path) {
    return fs::path(path).filename().string();
}

// The code of the view of a deal cell, as the cases write it.
std::string viewCode(DealCell cell) {
    for (const View& view : views) {
        if (view.cell == cell) {
            return std::string(view.code);
        }
    }
    // A cell without a view puts this mark into the text compared, so it shows up in the failure
    // message.
    return "?";
}

// Each line read again is the log's line of that number, the lines of a game one after the other.
void expectTheLogsLines(const GameSources& game, const ReportSources& sources) {
    for (std::size_t log = 0; log < game.logs.size(); ++log) {
        // The file is split again by the reference code, so the lines are checked against a second
        // reading and not against the one under test.
        const std::vector<std::string> lines =
            reference::linesOf(readFile(sources.log(log).path()));
        const std::vector<RecordLine>& read = game.logs[log].records.lines;
        for (std::size_t i = 0; i < read.size(); ++i) {
            ASSERT_LE(read[i].number, lines.size());
            EXPECT_EQ(read[i].text, lines[read[i].number - 1]) << "line " << read[i].number;
            if (i > 0) {
                // Numbers rise by exactly one, so a game's lines have to include those that hold
                // no record.
                EXPECT_EQ(read[i].number, read[i - 1].number + 1);
            }
        }
    }
}

// "NAME: CODE LINE, ..." for log `log`, found from the bytes of its move line in the report.
std::string movesOf(const GameSources& game, std::size_t log, std::string_view moveLine,
                    const std::string& name) {
    const LogGame& part = game.logs[log];
    if (part.part == LogGame::Part::notReached) {
        return name + ": not reached";
    }
    if (part.part == LogGame::Part::unclosed) {
        // A failure here does not stop the walk, as the function returns a string and GoogleTest's
        // fatal assertions need a void one.
        EXPECT_EQ(moveLine, "") << "the moves of an unclosed game are not reported";
        return name + ": unclosed";
    }
    std::string moves;
    std::size_t column = 0;
    std::size_t move = 0;
    while (column < moveLine.size()) {
        const ByteSource source = game.at(2 + log, column);
        // Without a move there is no record to look up and no code length to step by, so the walk
        // ends with what it has found.
        if (source.kind != ByteSource::Kind::move) {
            ADD_FAILURE() << name << ": byte " << column << " of its move line is no move";
            return moves;
        }
        const RecordLine& record = game.record(source.record);
        EXPECT_EQ(source.record.log, log);
        EXPECT_EQ(record.did, RecordLine::Did::turn);
        // Moves are numbered from 0 within the game of one log. The counter rises once for each
        // code, so at the end it must equal the number of moves the records give.
        EXPECT_EQ(record.move, move++);
        EXPECT_EQ(moveLine.substr(column, record.code.size()), record.code) << "the report's bytes";
        // A code can take several bytes, and each of them must lead to the same record as the
        // first.
        for (std::size_t i = 1; i < record.code.size(); ++i) {
            EXPECT_EQ(game.at(2 + log, column + i).record.line, source.record.line);
        }
        moves += (moves.empty() ? " " : ", ") + std::string(record.code) + " " +
                 std::to_string(record.number);
        // Steps over the whole code, so the next lookup falls on the first byte of the next move.
        column += record.code.size();
    }
    EXPECT_EQ(game.at(2 + log, column).kind, ByteSource::Kind::none) << "past the line's end";
    EXPECT_EQ(move, part.records.moves);
    return name + ":" + (moves.empty() ? " none" : moves);
}

// "cards: VIEW NAME:LINE, ..." found from the bytes of the deal line.
std::string cardsOf(const GameSources& game, std::string_view dealLine,
                    const std::vector<std::string>& names) {
    std::string cards;
    std::size_t column = 0;
    while (column < dealLine.size()) {
        const ByteSource source = game.at(0, column);
        // The first player takes the rest of the line, so the inner loop checks each remaining
        // byte and leaves the column at the end.
        if (source.kind == ByteSource::Kind::firstPlayer) {
            const std::string_view player = dealLine.substr(column);
            EXPECT_TRUE(player == "CK" || player == "NK") << player;
            for (; column < dealLine.size(); ++column) {
                EXPECT_EQ(game.at(0, column).kind, ByteSource::Kind::firstPlayer);
            }
            break;
        }
        // Bytes from no source are the blanks between cards, passed one at a time.
        if (source.kind != ByteSource::Kind::card) {
            EXPECT_EQ(source.kind, ByteSource::Kind::none) << "byte " << column;
            EXPECT_EQ(dealLine[column], ' ') << "byte " << column;
            ++column;
            continue;
        }
        const RecordLine& record = game.record(source.record);
        EXPECT_EQ(record.did, RecordLine::Did::deal);
        EXPECT_EQ(record.cell, source.cell);
        EXPECT_FALSE(record.overwritten) << "the card shown is the last one of its log";
        // The same card is reached in two ways, by its byte and by its cell, and both must give
        // the same line.
        EXPECT_EQ(game.cards[source.cell].line, source.record.line);
        EXPECT_EQ(dealLine.substr(column, record.card().size()), record.card())
            << "the report's bytes";
        // Cards of all the logs share the one deal line, so each is written with the name of its
        // log.
        cards += (cards.empty() ? " " : ", ") + viewCode(source.cell) + " " +
                 names[source.record.log] + ":" + std::to_string(record.number);
        column += record.card().size();
    }
    EXPECT_GE(column, dealLine.size()) << "the first player ends the deal line";
    return "cards:" + (cards.empty() ? " none" : cards);
}

std::string firstPlayerOf(const GameSources& game, const std::vector<std::string>& names) {
    const FirstPlayerSource& first = game.firstPlayer;
    // A lambda, so the log's index is used only in the cases that have a record to name.
    const auto where = [&] { return names[first.log] + ":" + std::to_string(first.record.number); };
    switch (first.how) {
    case FirstPlayerSource::How::decided:
        // The player of a decided game has to come from the last log given.
        EXPECT_EQ(first.log, game.logs.size() - 1);
        EXPECT_EQ(game.logs[first.log].records.lines[first.line].number, first.record.number);
        EXPECT_TRUE(first.record.decidesFirstPlayer);
        return "first player: " + where();
    // The record may lie outside this game's lines, so it is not looked up there, and the text
    // names its game as well.
    case FirstPlayerSource::How::cameOver:
        EXPECT_TRUE(first.record.decidesFirstPlayer);
        return "first player from game " + std::to_string(first.game) + " of " + where();
    case FirstPlayerSource::How::fromStart:
        return "first player from the start";
    case FirstPlayerSource::How::unknown:
        return "first player unknown";
    }
    return "";
}

class ReportSourcesCases : public ::testing::TestWithParam<SourceCase> {};

TEST_P(ReportSourcesCases, WhatEachByteOfTheGameCameFrom) {
    const SourceCase& c = GetParam();
    std::vector<std::string> paths;
    std::vector<std::string> names;
    for (const std::string& log : c.logs) {
        paths.push_back((records / log).string());
        names.push_back(log);
    }
    const ReadRun run = read(paths);
    // Checked before the game is asked for, as a number beyond the last game throws.
    ASSERT_LE(c.game, run.sources.games());
    ASSERT_EQ(run.sources.logs(), paths.size());
    const GameSources game = run.sources.game(c.game);
    expectTheLogsLines(game, run.sources);

    const SplitLines lines(run.report);
    const std::size_t block = (c.game - 1) * (paths.size() + 3);
    std::string found;
    for (std::size_t log = 0; log < paths.size(); ++log) {
        found += movesOf(game, log, lines.line(block + 2 + log), nameOf(paths[log])) + "\n";
    }
    found += cardsOf(game, lines.line(block), names) + "\n";
    found += firstPlayerOf(game, names) + "\n";
    EXPECT_EQ(found, c.expected);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReportSourcesCases, ::testing::ValuesIn(sourceCases()),
                         [](const ::testing::TestParamInfo<SourceCase>& info) {
                             // Becomes part of the test's name, so a case may use only letters,
                             // digits and underscores, and no name twice.
                             return info.param.name;
                         });

TEST(ReportSources, OnlyTheReportsGames) {
    const ReadRun run = read({(records / "moves.log").string()});
    EXPECT_EQ(run.sources.games(), 2u);
    EXPECT_THROW(run.sources.game(0), std::out_of_range);
    EXPECT_THROW(run.sources.game(3), std::out_of_range);
    // A log's own games beyond the report's are still there to read.
    EXPECT_EQ(run.sources.logGame(3, 0).part, LogGame::Part::closed);
    // Where game() throws for a number outside the report, logGame() answers with how far the log
    // got.
    EXPECT_EQ(run.sources.logGame(4, 0).part, LogGame::Part::unclosed);
    EXPECT_EQ(run.sources.logGame(5, 0).part, LogGame::Part::notReached);
}

// A game longer than what the windows show of it is cut short: what lies past its lines read is
// told as not known, what lies within them as found.
TEST(ReportSources, AGameLongerThanWhatIsShownIsCutShort) {
    testing::TempDir dir;
    std::string log = "1:X:GC:5S;colorCardView\n2:X:PP:\n";
    // Two records come before as many filler lines as the limit allows, so the reading stops two
    // lines short of the filler's end. The up card and the second turn are past it whatever the
    // limit is.
    for (std::uint64_t i = 0; i < ReportSources::shownLimit.lines; ++i) {
        log += "x\n";
    }
    log += "3:X:GC:7H;upCardView\n4:X:RP:\n5:X:GE:\n6:X:GE:\n";
    const ReadRun run = read({dir.write("long.log", log)});
    const GameSources game = run.sources.game(1);
    EXPECT_TRUE(game.logs[0].read());
    EXPECT_TRUE(game.logs[0].records.cut);
    EXPECT_EQ(game.logs[0].records.lines.size(), ReportSources::shownLimit.lines);
    EXPECT_EQ(game.firstPlayer.how, FirstPlayerSource::How::decided);
    EXPECT_EQ(game.firstPlayer.record.number, 2u);
    EXPECT_TRUE(game.cards[colorCell].found());
    // The 7H is in the log but past the lines read, so its cell is told as unknown and not as
    // empty.
    EXPECT_TRUE(game.cards[upCell].unknown());
    EXPECT_EQ(game.at(2, 0).kind, ByteSource::Kind::move);
    EXPECT_EQ(game.at(2, 1).kind, ByteSource::Kind::unknown);
    EXPECT_FALSE(run.sources.logGame(1, 0).records.cut) << "whole without a limit";
}

// A log that changed since it was read gives no records, and nothing that depends on it is told
// as known; the logs that did not change still give theirs.
TEST(ReportSources, ALogThatChangedOnDiskIsToldAsChanged) {
    const std::string early = readFile(records / "early.log");
    const std::string late = readFile(records / "late.log");
    struct Change {
        const char* name;
        // A plain function pointer, so the lambdas below capture nothing and get the path and the
        // original bytes as arguments.
        void (*change)(const std::string& path, const std::string& bytes);
    };
    const Change changes[] = {
        {"a line added at its end",
         [](const std::string& path, const std::string&) {
             std::ofstream(path, std::ios::app) << "6:EV:GE:\n";
         }},
        {"the same size and time, another move",
         [](const std::string& path, const std::string& bytes) {
             // Taken before the write and put back after it, so that neither time nor size gives
             // the change away.
             const auto time = fs::last_write_time(path);
             std::string changed = bytes;
             // Both texts have 15 characters, which keeps the size. If the log lacked the text,
             // find would give npos and replace would throw.
             changed.replace(changed.find("PM:0;upCardView"), 15, "PM:0;colorCardV");
             // Binary mode keeps line ends as they are. The temporary stream closes at the end of
             // this statement, before the time is put back.
             std::ofstream(path, std::ios::binary | std::ios::trunc) << changed;
             fs::last_write_time(path, time);
         }},
        {"removed", [](const std::string& path, const std::string&) { fs::remove(path); }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        testing::TempDir dir;
        const ReadRun run = read({dir.write("early.log", early), dir.write("late.log", late)});
        // Changed after the run was read and before its game is asked for; only the second log is
        // touched.
        change.change(run.sources.log(1).path(), late);
        const GameSources game = run.sources.game(1);
        EXPECT_TRUE(game.logs[0].read()) << "the log that did not change";
        EXPECT_FALSE(game.logs[1].read());
        EXPECT_TRUE(game.logs[1].records.lines.empty());
        // Only the removed log gives an error text; a log that can be read but differs leaves it
        // empty. The std::string makes this compare characters, not pointers.
        EXPECT_EQ(game.logs[1].error.empty(), std::string(change.name) != "removed");
        // The last log would decide the player, and it is the one that changed.
        EXPECT_EQ(game.firstPlayer.how, FirstPlayerSource::How::unknown);
        EXPECT_TRUE(game.cards[upCell].unknown());
        EXPECT_EQ(game.at(0, 0).kind, ByteSource::Kind::unknown);
        EXPECT_EQ(game.at(2, 0).kind, ByteSource::Kind::move) << "the log before it";
        EXPECT_EQ(game.at(3, 0).kind, ByteSource::Kind::unknown);
    }
}

} // namespace
} // namespace ruk
