// What the windows show beside and over a report: margin texts, marked lines and boxes, and where
// F8 and Shift+F8 go. Run on Linux and, cross-built, under wine.
#include "ui/report_marks.h"

#include <gtest/gtest.h>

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

struct Shown {
    Kind kind;
    std::string margin;
    bool disagrees;
    std::size_t boxFrom;
    std::size_t boxTo;
    bool operator==(const Shown&) const = default;
};

void PrintTo(const Shown& s, std::ostream* out) {
    *out << static_cast<int>(s.kind) << " '" << s.margin << "' " << s.disagrees << " " << s.boxFrom
         << ".." << s.boxTo;
}

Shown shown(const ReportMarks& marks, const TextLines& text, std::size_t index) {
    const ReportMarks::Line line = marks.line(text, index);
    return {line.kind, marks.marginText(line), line.disagrees, line.boxFrom, line.boxTo};
}

TEST(ReportMarks, MarginAndMarksOfEachLine) {
    const Lines text = report();
    ReportMarks marks;
    marks.judge(text, {"a_CK.log", "b_NK.log"});
    EXPECT_EQ(marks.games(), 3u);
    const std::vector<Shown> expected = {
        {Kind::deal, "1", false, 0, 0},
        {Kind::other, "", false, 0, 0},
        {Kind::move, "a_CK.log", false, 0, 0},
        {Kind::move, "b_NK.log", false, 0, 0},
        {Kind::other, "", false, 0, 0},
        {Kind::deal, "2", false, 0, 0},
        {Kind::other, "", false, 0, 0},
        {Kind::move, "a_CK.log", true, 5, 6}, // the move that the other line lacks
        {Kind::move, "b_NK.log", true, 5, 5}, // ended before it: nothing to box
        {Kind::other, "", false, 0, 0},
        {Kind::deal, "3", false, 0, 0},
        {Kind::other, "", false, 0, 0},
        {Kind::move, "a_CK.log", true, 1, 4}, // NK against CK, then the rest of the line
        {Kind::move, "b_NK.log", true, 1, 4},
        {Kind::other, "", false, 0, 0},
        {Kind::other, "", false, 0, 0},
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
    EXPECT_EQ(shown(marks, text, 0), (Shown{Kind::other, "", false, 0, 0}));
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
    EXPECT_EQ(shown(marks, text, 3), (Shown{Kind::move, "b", true, 4, 5}));
    EXPECT_EQ(marks.nextDisagreement(15), 0u);
    // A line added into the second game's moves: no longer a game; the third is now number 2.
    text.lines.insert(text.lines.begin() + 8, "P");
    marks.edited(text, 8, 0, 1);
    EXPECT_EQ(marks.games(), 2u);
    EXPECT_EQ(shown(marks, text, 7), (Shown{Kind::other, "", false, 0, 0}));
    EXPECT_EQ(shown(marks, text, 11), (Shown{Kind::deal, "2", false, 0, 0}));
    EXPECT_EQ(shown(marks, text, 14), (Shown{Kind::move, "b", true, 1, 4}));
}

} // namespace
} // namespace ruk
