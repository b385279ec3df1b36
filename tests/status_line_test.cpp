// What the status line says of a place of the report: the record behind a move, a card or the
// first player, the game and its odd logs, what edits made of a place, and the summary; on the
// logs of tests/records and the example match. Run on Linux and, cross-built, under wine.
#include "report/report.h"
#include "temp_dir.h"
#include "ui/report_places.h"
#include "ui/status_line.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace ruk::ui {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

// The lines of a text held as separate strings.
class Lines final : public TextLines {
public:
    std::vector<std::string> lines;
    std::size_t count() const override { return lines.size(); }
    std::string_view line(std::size_t index) const override { return lines[index]; }
};

// Logs copied into a folder of their own, their report judged as a window judges it, with its
// places and sources.
class Shown {
public:
    explicit Shown(const std::vector<std::string>& logs, const fs::path& from) {
        std::vector<std::string> names;
        for (const std::string& log : logs) {
            paths_.push_back(dir_.write(log, readFile(from / log)));
            names.push_back(log);
        }
        RunStarts starts;
        ReadControl control;
        control.starts = &starts;
        const std::string report(reportOf(paths_, &control).view());
        for (std::size_t at = 0; at <= report.size();) {
            const std::size_t end = std::min(report.find("\r\n", at), report.size());
            text.lines.push_back(report.substr(at, end - at));
            at = end + 2;
        }
        marks.judge(text, names);
        places.shown(text.count(), logs.size(), marks.games(), ReportSources(std::move(starts)));
    }

    // What the status line says with the caret before byte `column` of line `line` (at the end
    // of the line: after its last byte).
    std::string at(std::size_t line, std::size_t column) {
        const std::string& bytes = text.lines[line];
        const std::size_t byte =
            column >= bytes.size() && !bytes.empty() ? bytes.size() - 1 : column;
        return statusText(places.sourceAt(marks, line, byte, bytes), marks);
    }
    // Line `line` of game `game`'s block.
    std::size_t lineOf(std::size_t game, std::size_t line) const {
        return (game - 1) * (marks.logNames().size() + 3) + line;
    }

    void edited(std::size_t line, const std::string& now) {
        text.lines[line] = now;
        marks.edited(text, line, 1, 1);
    }
    void removeLine(std::size_t line) {
        text.lines.erase(text.lines.begin() + static_cast<std::ptrdiff_t>(line));
        marks.edited(text, line, 2, 1);
        places.origins().deleted(line, true, true, 1);
    }

    TempDir dir_;
    std::vector<std::string> paths_;
    Lines text;
    ReportMarks marks;
    ReportPlaces places;
};

const fs::path records = fs::path(RUK_SOURCE_DIR) / "tests" / "records";

struct StatusCase {
    const char* name;
    std::vector<std::string> logs;
    std::size_t game;
    std::size_t line;   // of the game's block: 0 the deal line, 2 the first log's move line
    std::size_t column; // the caret before this byte; npos at the line's end
    const char* said;
};

void PrintTo(const StatusCase& c, std::ostream* out) {
    *out << c.name;
}

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusLine, SaysWhatThePlaceCameFrom) {
    const StatusCase& c = GetParam();
    Shown shown(c.logs, records);
    EXPECT_EQ(shown.at(shown.lineOf(c.game, c.line), c.column), c.said);
}

constexpr std::size_t end = std::string::npos;

INSTANTIATE_TEST_SUITE_P(
    Cases, StatusLine,
    ::testing::Values(
        StatusCase{"AMove",
                   {"moves.log"},
                   1,
                   2,
                   0,
                   "moves.log:11: 11:EV:PM:0;downNumberCardView;2;7   move 1 of 9"},
        StatusCase{"AMoveOfTwoBytes",
                   {"moves.log"},
                   1,
                   2,
                   5,
                   "moves.log:15: 15:EV:PM:4;numberCardView   move 5 of 9"},
        StatusCase{"TheLastMoveAtTheLineEnd",
                   {"moves.log"},
                   1,
                   2,
                   end,
                   "moves.log:20: 20:EV:RP:   move 9 of 9"},
        StatusCase{"ARecordWithAStrayCrAndAByte26",
                   {"moves.log"},
                   2,
                   2,
                   1,
                   "moves.log:25: 25:EV:PM:1   move 2 of 3"},
        StatusCase{"ACardDealtTwiceIsItsLastRecord",
                   {"moves.log"},
                   1,
                   0,
                   10,
                   "moves.log:9: 9:EV:GC:7D;upCardView   dealt this card"},
        StatusCase{"ACardFromALaterLog",
                   {"early.log", "late.log"},
                   1,
                   0,
                   8,
                   "late.log:1: 1:EV:GC:8C;upCardView   dealt this card"},
        StatusCase{"TheFirstPlayerDecided",
                   {"moves.log"},
                   1,
                   0,
                   end,
                   "moves.log:11: 11:EV:PM:0;downNumberCardView;2;7   decided the first player"},
        StatusCase{"TheFirstPlayerCameOver",
                   {"carried.log"},
                   2,
                   0,
                   end,
                   "No turn record in this game: the first player came over from game 1 of "
                   "carried.log, carried.log:1: 1:EV:RM:0;colorCardView"},
        StatusCase{"TheFirstPlayerFromTheStart",
                   {"dealt.log"},
                   1,
                   0,
                   end,
                   "No turn record in this game or before it: the first player is CK, as every "
                   "run starts"},
        StatusCase{"AnEmptyLine", {"moves.log"}, 1, 1, 0, "Game 1: the logs agree"},
        StatusCase{"ASeparatorOfTheDealLine", {"moves.log"}, 1, 0, 2, "Game 1: the logs agree"},
        StatusCase{"TheLineOfALogThatEndedBefore",
                   {"one.log", "four.log"},
                   2,
                   2,
                   0,
                   "Game 2: one.log ended before it; one.log and four.log disagree"},
        StatusCase{"TheLineOfALogThatEndedWithinIt",
                   {"unclosed.log", "closing.log"},
                   2,
                   2,
                   0,
                   "Game 2: unclosed.log ended before its end record; the logs agree"},
        StatusCase{"AfterTheLastGameTheSummary",
                   {"one.log", "four.log"},
                   4,
                   0,
                   0,
                   "2 logs, 3 games, 2 disagree; one.log odd in 2, four.log odd in 2"}),
    [](const ::testing::TestParamInfo<StatusCase>& info) { return info.param.name; });

// The example match seen by its CK and NK players: the summary, the odd logs, and what edits
// make of the places.
TEST(StatusLine, FollowsTheEdits) {
    const fs::path examples = fs::path(RUK_SOURCE_DIR) / "examples";
    Shown shown({"match42_CK.log", "match42_NK.log"}, examples);
    EXPECT_EQ(shown.at(shown.text.count() - 1, 0), "2 logs, 3 games, none disagree");

    shown.edited(shown.lineOf(2, 3), "TTPCU"); // the NK player's line of game 2
    EXPECT_EQ(shown.at(shown.lineOf(2, 3), 0),
              "Game 2: an edited line, from no record; match42_CK.log and match42_NK.log "
              "disagree");
    EXPECT_EQ(shown.at(shown.text.count() - 1, 0),
              "2 logs, 3 games, 1 disagrees; match42_CK.log odd in 1, match42_NK.log odd in 1");
    // Game 2's first line taken away: its lines are a game no more, and game 3 is the second.
    shown.removeLine(shown.lineOf(2, 0));
    EXPECT_EQ(shown.at(shown.lineOf(2, 2), 0), "No game here: an edit broke game 2's lines");
    EXPECT_EQ(shown.at(shown.lineOf(3, 0), 0), "Game 2 (game 3 as read): the logs agree");
}

// A log written since it was read is not read as it was.
TEST(StatusLine, SaysThatALogHasChanged) {
    Shown shown({"moves.log"}, records);
    std::ofstream(shown.paths_[0], std::ios::app) << "EV:GE:\n";
    EXPECT_EQ(shown.at(shown.lineOf(1, 2), 0),
              "moves.log has changed since it was read: F5 reads the logs again");
}

} // namespace
} // namespace ruk::ui
