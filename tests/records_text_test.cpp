// The records of a game as the window "Records of game N" shows them: the logs of tests/records
// read as a window reads them, each case with the report's boxes and the caret's byte, and the
// parts of a log that show no lines, or not all of them.
#include "report/report.h"
#include "ui/records_text.h"
#include "ui/texts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace ruk::ui {
namespace {

namespace fs = std::filesystem;

const fs::path records = fs::path(RUK_SOURCE_DIR) / "tests" / "records";

// Each line of the text as "heading NAME", "NUMBER:TEXT" with " [box]" and " <selected>" after it,
// "(NOTE)" or "".
std::vector<std::string> describe(const RecordsText& text) {
    std::vector<std::string> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.lines.size(); ++i) {
        std::size_t end = text.text.find("\r\n", start);
        end = end == std::string::npos ? text.text.size() : end;
        const std::string shown = text.text.substr(start, end - start);
        start = end + 2;
        const RecordsText::Line& line = text.lines[i];
        switch (line.kind) {
        case RecordsText::Kind::heading:
            out.push_back("heading " + shown);
            break;
        case RecordsText::Kind::record:
            out.push_back(text.marginText(i) + ":" + shown + (line.boxed ? " [box]" : "") +
                          (text.selected == i ? " <selected>" : ""));
            break;
        case RecordsText::Kind::note:
            out.push_back("(" + shown + ")");
            break;
        case RecordsText::Kind::blank:
            EXPECT_EQ(shown, "");
            out.emplace_back();
            break;
        }
    }
    EXPECT_EQ(start, text.text.size() + 2) << "one line of text per line, no line end after them";
    return out;
}

// Bytes of a move line that the report boxes.
struct Box {
    std::size_t log;
    LineAlignment::Range bytes;
};

struct RecordsCase {
    std::string name;
    std::vector<std::string> logs; // in tests/records
    std::size_t game;
    std::vector<Box> boxes;
    // The caret: a line of the game's block and a byte of it.
    std::size_t caretLine;
    std::size_t caretColumn;
    std::vector<std::string> expected;
};

void PrintTo(const RecordsCase& c, std::ostream* out) {
    *out << c.name;
}

class RecordsOfAGame : public ::testing::TestWithParam<RecordsCase> {};

TEST_P(RecordsOfAGame, ShowsEachLogsLinesWithTheReportsMarks) {
    const RecordsCase& c = GetParam();
    std::vector<std::string> paths;
    for (const std::string& log : c.logs) {
        paths.push_back((records / log).string());
    }
    RunStarts starts;
    ReadControl control;
    control.starts = &starts;
    static_cast<void>(reportOf(paths, &control));
    const ReportSources sources(std::move(starts));
    const GameSources game = sources.game(c.game);

    RecordsMarks marks;
    for (const Box& box : c.boxes) {
        addBoxedRecords(game, box.log, std::vector{box.bytes}, marks.boxed);
    }
    marks.selected = shownRecord(game, game.at(c.caretLine, c.caretColumn));
    // The headings name the logs as given: here their file names.
    const RecordsText text = recordsText(game, c.logs, marks);
    EXPECT_EQ(text.game, c.game);
    EXPECT_EQ(text.title, "Records of game " + std::to_string(c.game));
    EXPECT_EQ(describe(text), c.expected);
}

std::vector<std::string> movesGame1(bool withMarks) {
    return {"heading moves.log",
            "1:1:TF:CK:",
            "2:2:EV:GS:game 1",
            "3:3:EV:GC:5D;downNumberCardView",
            "4:4:EV:GC:AS;downColorCardView",
            "5:5:EV:GC:6C;upCardView",
            "6:6:EV:GC:JH;targetCardView",
            "7:7:EV:GC:2S;numberCardView",
            "8:8:EV:GC:QH;colorCardView",
            "9:9:EV:GC:7D;upCardView",
            "10:10:EV:GC:3X;sideCardView",
            "11:11:EV:PM:0;downNumberCardView;2;7",
            std::string("12:12:EV:RM:1;downColorCardView;1;1") + (withMarks ? " [box]" : ""),
            std::string("13:13:EV:PM:2; upCardView ;0;4") + (withMarks ? " [box] <selected>" : ""),
            "14:14:EV:RM:3;targetCardView;0;5",
            std::string("15:15:EV:PM:4;numberCardView") + (withMarks ? " [box]" : ""),
            "16:16:EV:RM:5;colorCardView;3;3",
            "17:17:EV:PM:6;sideCardView;3;9",
            "18:18:EV:PP:",
            "19:19:TF:NK:",
            "20:20:EV:RP:",
            "21:21:EV:GE:"};
}

// moves.log's game 1 makes the move line "NCUTNKCK?PP": N at byte 0, C 1, U 2, T 3, NK 4-5.
const RecordsCase recordsCases[] = {
    {"BoxedMovesAndTheCaretOnOneOfThem",
     {"moves.log"},
     1,
     // C and U, and the two bytes of NK: each record once.
     {{0, {1, 3}}, {0, {4, 6}}},
     2,
     2,
     movesGame1(true)},
    {"ACardDealtTwiceAtTheCaret",
     {"moves.log"},
     1,
     {},
     0,
     10,
     [] {
         // The deal line "AS   QH   7D ...": the up card, 6C then 7D, its last record.
         std::vector<std::string> lines = movesGame1(false);
         lines[9] += " <selected>";
         return lines;
     }()},
    {"TheFirstPlayerDecidedInTheGame",
     {"moves.log"},
     1,
     {},
     0,
     30,
     [] {
         std::vector<std::string> lines = movesGame1(false);
         lines[11] += " <selected>";
         return lines;
     }()},
    {"APlaceOfNoRecordSelectsNone", {"moves.log"}, 1, {}, 1, 0, movesGame1(false)},
    {"TheFirstPlayerFromTheGameBeforeSelectsNone",
     {"carried.log"},
     2,
     {},
     0,
     4,
     {"heading carried.log", "3:3:EV:GC:AH;targetCardView", "4:4:EV:GE:"}},
    {"ALogThatEndedBeforeTheGame",
     {"one.log", "four.log"},
     3,
     {{1, {0, 1}}},
     3,
     0,
     {"heading one.log", "(" + std::string(texts::logEndedBefore) + ")", "", "heading four.log",
      "5:5:EV:PM:0;upCardView [box] <selected>", "6:6:EV:GE:"}},
    {"ALogThatEndedRightAfterTheGameBefore",
     {"one.log", "four.log"},
     2,
     {},
     3,
     0,
     {"heading one.log", "(" + std::string(texts::logEndedBefore) + ")", "", "heading four.log",
      "3:3:EV:RP: <selected>", "4:4:EV:GE:"}},
    {"TheLinesAfterALogsLastEndRecord",
     {"unclosed.log", "closing.log"},
     2,
     {},
     // The deal line "      QS      TS      CK": TS from the part after unclosed.log's last end
     // record.
     0,
     14,
     {"heading unclosed.log", "3:3:EV:GC:TS;downNumberCardView <selected>",
      "4:4:EV:RP:", "(" + std::string(texts::noEndRecord) + ")", "", "heading closing.log",
      "3:3:EV:GC:QS;upCardView", "4:4:EV:GE:"}},
};

INSTANTIATE_TEST_SUITE_P(Cases, RecordsOfAGame, ::testing::ValuesIn(recordsCases),
                         [](const auto& info) { return info.param.name; });

// A game's parts made by hand: a log as the run read it, then the others.
GameSources handMade(std::vector<LogGame> logs) {
    GameSources game;
    game.game = 7;
    game.logs = std::move(logs);
    return game;
}

LogGame partWith(std::vector<std::string> texts, std::uint64_t first = 40) {
    LogGame part;
    part.part = LogGame::Part::closed;
    for (std::string& text : texts) {
        RecordLine line;
        line.number = first++;
        line.text = std::move(text);
        part.records.lines.push_back(std::move(line));
    }
    return part;
}

TEST(RecordsText, SaysWhyALogShowsNoLinesOrNotAll) {
    LogGame changed = partWith({});
    changed.records.state = GameRecords::State::changed;
    LogGame pipe = partWith({});
    pipe.records.state = GameRecords::State::notAFile;
    LogGame gone = partWith({});
    gone.error = "File not found";
    LogGame cut = partWith({"40:EV:PM:0;upCardView", "41:EV:PM:1;upCardView"});
    cut.records.cut = true;
    const std::vector<std::string> paths = {"/l/a.log", "/l/b.log", "/l/c.log", "/l/d.log"};
    const RecordsText text = recordsText(handMade({changed, pipe, gone, cut}), paths, {});
    EXPECT_EQ(text.title, "Records of game 7");
    EXPECT_EQ(
        describe(text),
        (std::vector<std::string>{
            "heading /l/a.log", "(" + std::string(texts::logChanged) + ")", "", "heading /l/b.log",
            "(" + std::string(texts::notAFile) + ")", "", "heading /l/c.log", "(File not found)",
            "", "heading /l/d.log", "40:40:EV:PM:0;upCardView", "41:41:EV:PM:1;upCardView",
            "(Only the game's first 2 lines are shown.)"}));
}

TEST(RecordsText, BytesThatAreNotUtf8AreShownOneCharacterEach) {
    // "é" in Latin-1 in one log makes the whole text one character per byte, as the report.
    const std::vector<std::string> paths = {"/l/\xC3\xA9.log", "/l/b.log"};
    const RecordsText latin1 =
        recordsText(handMade({partWith({"1:EV:GS:caf\xE9"}), partWith({"2:EV:GE:"})}), paths, {});
    EXPECT_EQ(describe(latin1),
              (std::vector<std::string>{"heading /l/\xC3\x83\xC2\xA9.log", "40:1:EV:GS:caf\xC3\xA9",
                                        "", "heading /l/b.log", "40:2:EV:GE:"}));
    const RecordsText utf8 = recordsText(
        handMade({partWith({"1:EV:GS:caf\xC3\xA9"}), partWith({"2:EV:GE:"})}), paths, {});
    EXPECT_EQ(describe(utf8)[1], "40:1:EV:GS:caf\xC3\xA9");
    EXPECT_EQ(describe(utf8)[0], "heading /l/\xC3\xA9.log");
}

} // namespace
} // namespace ruk::ui
