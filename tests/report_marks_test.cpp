// What the windows show beside and over a report: margin texts, the odd logs' marked lines, their
// boxed and missing moves, and where F8 and Shift+F8 go. Run on Linux and, cross-built, under
// wine.
#include "ui/report_marks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace ruk {
namespace {

using Kind = ReportMarks::LineKind;

// The lines of a text held as separate strings, edited line by line.
class Lines final : public TextLines {
public:
    explicit Lines(std::vector<std::string> l) : lines(std::move(l)) {}
    std::vector<std::string> lines;
    std::size_t count() const override { return lines.size(); }
    std::string_view line(std::size_t index) const override { return lines[index]; }
};

// Three games of two logs; the second and third disagree.
Lines report() {
    return Lines({"AS   QH   NK", "", "CKPU", "CKPU", "",    //
                  "KD   KH   CK", "", "TTPCUC", "TTPCU", "", //
                  "9S   9H   NK", "", "PNKP", "PCKP", "", ""});
}

// Where a line differs, as the windows' tests read it: boxed runs "from-to", then "^at" where
// moves are missing.
std::string describe(const LineAlignment& where) {
    std::string text;
    for (const LineAlignment::Range& run : where.changed) {
        text += (text.empty() ? "" : ",") + std::to_string(run.from) + "-" + std::to_string(run.to);
    }
    for (const std::size_t at : where.missing) {
        text += (text.empty() ? "^" : ",^") + std::to_string(at);
    }
    return text;
}

struct Shown {
    Kind kind;
    std::string margin;
    bool disagrees;
    std::string where;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << static_cast<int>(s.kind) << " '" << s.margin << "' " << s.disagrees << " " << s.where;
}

Shown shown(const ReportMarks& marks, const TextLines& text, std::size_t index) {
    const ReportMarks::Line line = marks.line(text, index);
    return {line.kind, marks.marginText(line), line.disagrees, describe(line.differences)};
}

TEST(ReportMarks, MarginAndMarksOfEachLine) {
    const Lines text = report();
    ReportMarks marks;
    marks.judge(text, {"a_CK.log", "b_NK.log"});
    EXPECT_EQ(marks.games(), 3u);
    const std::vector<Shown> expected = {
        {Kind::deal, "1", false, ""},
        {Kind::other, "", false, ""},
        {Kind::move, "a_CK.log", false, ""},
        {Kind::move, "b_NK.log", false, ""},
        {Kind::other, "", false, ""},
        {Kind::deal, "2", false, ""},
        {Kind::other, "", false, ""},
        // Two logs have no majority: both are marked, each aligned with the other.
        {Kind::move, "a_CK.log", true, "5-6"}, // the move that the other line lacks
        {Kind::move, "b_NK.log", true, "^5"},  // where it lacks it
        {Kind::other, "", false, ""},
        {Kind::deal, "3", false, ""},
        {Kind::other, "", false, ""},
        {Kind::move, "a_CK.log", true, "1-3"}, // NK against CK, and nothing more
        {Kind::move, "b_NK.log", true, "1-3"},
        {Kind::other, "", false, ""},
        {Kind::other, "", false, ""},
    };
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(shown(marks, text, i), expected[i]) << "line " << i;
    }
}

TEST(ReportMarks, NoLogsNoMarks) {
    const Lines text = report();
    ReportMarks marks;
    marks.judge(text, {});
    EXPECT_EQ(marks.games(), 0u);
    EXPECT_EQ(shown(marks, text, 0), (Shown{Kind::other, "", false, ""}));
    EXPECT_EQ(marks.nextDisagreement(0), ReportMarks::npos);
    EXPECT_EQ(marks.previousDisagreement(0), ReportMarks::npos);
}

TEST(ReportMarks, NextAndPreviousDisagreementGoRound) {
    const Lines text = report();
    ReportMarks marks;
    marks.judge(text, {"a", "b"});
    EXPECT_EQ(marks.nextDisagreement(0), 5u);
    EXPECT_EQ(marks.nextDisagreement(5), 10u);
    EXPECT_EQ(marks.nextDisagreement(7), 10u);
    EXPECT_EQ(marks.nextDisagreement(10), 5u); // round to the first
    EXPECT_EQ(marks.nextDisagreement(15), 5u);
    EXPECT_EQ(marks.previousDisagreement(10), 5u);
    EXPECT_EQ(marks.previousDisagreement(13), 5u); // from a move line: the game before its own
    EXPECT_EQ(marks.previousDisagreement(15), 10u);
    EXPECT_EQ(marks.previousDisagreement(5), 10u); // round to the last
    EXPECT_EQ(marks.previousDisagreement(0), 10u);
    EXPECT_EQ(marks.lastLineOf(5), 9u);
}

TEST(ReportMarks, MarksFollowEdits) {
    Lines text = report();
    ReportMarks marks;
    marks.judge(text, {"a", "b"});
    // A move typed into the first game's second line: that game now disagrees.
    text.lines[3] = "CKPUT";
    marks.edited(text, 3, 1, 1);
    EXPECT_EQ(shown(marks, text, 3), (Shown{Kind::move, "b", true, "4-5"}));
    EXPECT_EQ(marks.nextDisagreement(15), 0u);
    // A line added into the second game's moves: no longer a game; the third is now number 2.
    text.lines.insert(text.lines.begin() + 8, "P");
    marks.edited(text, 8, 0, 1);
    EXPECT_EQ(marks.games(), 2u);
    EXPECT_EQ(shown(marks, text, 7), (Shown{Kind::other, "", false, ""}));
    EXPECT_EQ(shown(marks, text, 11), (Shown{Kind::deal, "2", false, ""}));
    EXPECT_EQ(shown(marks, text, 14), (Shown{Kind::move, "b", true, "1-3"}));
}

// One game of several logs, and how each of its move lines is shown: "" unmarked, else "marked"
// and where it differs.
struct Game {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> shown;
};

void PrintTo(const Game& game, std::ostream* out) {
    *out << game.name;
}

class OddLogs : public ::testing::TestWithParam<Game> {};

TEST_P(OddLogs, AreMarkedWithTheMovesThatDiffer) {
    const Game& game = GetParam();
    std::vector<std::string> text = {"AS   QH   NK", ""};
    text.insert(text.end(), game.lines.begin(), game.lines.end());
    text.insert(text.end(), {"", ""});
    const Lines lines(text);
    ReportMarks marks;
    marks.judge(lines, std::vector<std::string>(game.lines.size(), "log"));
    std::vector<std::string> shownLines;
    for (std::size_t log = 0; log < game.lines.size(); ++log) {
        const ReportMarks::Line line = marks.line(lines, 2 + log);
        const std::string where = describe(line.differences);
        shownLines.push_back(line.disagrees ? "marked" + (where.empty() ? "" : " " + where)
                                            : where);
        // The odd logs kept for the summary are those marked.
        EXPECT_EQ(marks.odd(0, log), line.disagrees) << log;
        EXPECT_EQ(marks.oddGames()[log], line.disagrees ? 1u : 0u) << log;
    }
    EXPECT_EQ(shownLines, game.shown);
}

INSTANTIATE_TEST_SUITE_P(
    Games, OddLogs,
    ::testing::Values(
        Game{"MajorityMarksOnlyTheOddLog",
             {"CPPTTTU", "CPPTTTU", "CPPTUTU", "CPPTTTU", "CPPTTTU", "CPPTTTU"},
             {"", "", "marked 4-5", "", "", ""}},
        Game{"NoMajorityMarksEveryLineAgainstTheFirst",
             {"CPPT", "CPUT", "CTPT"},
             {"marked 2-3", "marked 2-3", "marked 1-2"}},
        Game{"HalfIsNoMajority",
             {"UT", "UT", "UP", "UP"},
             {"marked 1-2", "marked", "marked 1-2", "marked 1-2"}},
        Game{"ADroppedMoveIsOnlyAMissingPlace",
             {"CPUTTN", "CPUTTN", "CPTTN"},
             {"", "", "marked ^2"}},
        Game{"AnAddedMoveIsBoxedAlone", {"CPUT", "CPUT", "CPUUT"}, {"", "", "marked 3-4"}},
        Game{"AChangedNkIsOneMove", {"PNKP", "PNKP", "PCKP"}, {"", "", "marked 1-3"}},
        Game{"AnEmptyLineMissesEverything", {"CPU", "CPU", ""}, {"", "", "marked ^0"}},
        Game{"ALineThatEndedEarly", {"CPUTN", "CPUTN", "CPU"}, {"", "", "marked ^3"}},
        Game{"SeveralPlaces", {"CPUTNKPP", "CPUTNKPP", "CUTCKPPT"}, {"", "", "marked 3-5,7-8,^1"}}),
    [](const ::testing::TestParamInfo<Game>& info) { return info.param.name; });

// After any series of edits, the odd logs kept for each game, and how many games each log is odd
// in, are what judging the whole text again finds, and what each move line shows.
TEST(ReportMarks, OddLogsFollowEdits) {
    const std::vector<std::string> pieces = {"", "", "PT", "PU", "PT", "N", "d   CK", "PT"};
    std::mt19937 random(7);
    Lines text({});
    for (int game = 0; game < 30; ++game) {
        text.lines.insert(text.lines.end(), {"d   NK", ""});
        for (std::size_t log = 0; log < 9; ++log) { // two bytes of bits a game
            text.lines.push_back((game % 4 == 0 && log == 8) || (game % 5 == 0 && log < 5) ? "PU"
                                                                                           : "PT");
        }
        text.lines.emplace_back();
    }
    text.lines.emplace_back();
    const std::vector<std::string> names(9, "log");
    ReportMarks marks;
    marks.judge(text, names);
    for (int edit = 0; edit < 1500; ++edit) {
        const std::size_t first = random() % text.lines.size();
        const std::size_t removed =
            std::min<std::size_t>(random() % 3, text.lines.size() - first - 1);
        const std::size_t added = random() % 3;
        const auto at = text.lines.begin() + static_cast<std::ptrdiff_t>(first);
        text.lines.erase(at, at + static_cast<std::ptrdiff_t>(removed));
        for (std::size_t i = 0; i < added; ++i) {
            text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(first),
                              pieces[random() % pieces.size()]);
        }
        // As the window tells it: the line the edit started in, and the lines it became.
        marks.edited(text, first, removed + 1, added + 1);

        ReportMarks whole;
        whole.judge(text, names);
        ASSERT_EQ(marks.games(), whole.games()) << edit;
        ASSERT_TRUE(
            std::equal(marks.oddGames().begin(), marks.oddGames().end(), whole.oddGames().begin()))
            << edit;
        for (std::size_t block = 0; block < marks.games(); ++block) {
            const std::size_t deal = marks.blocks().block(block).line;
            for (std::size_t log = 0; log < names.size(); ++log) {
                ASSERT_EQ(marks.odd(block, log), marks.line(text, deal + 2 + log).disagrees)
                    << "edit " << edit << ", game " << block << ", log " << log;
            }
        }
    }
}

} // namespace
} // namespace ruk
