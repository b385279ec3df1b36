// When a window reads the logs it follows again by itself, on a clock of the test's own, and what
// its status line says about it. Run on Linux and, cross-built, under wine.
#include "ui/following.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace ruk::ui {
namespace {

using std::chrono::milliseconds;

// What happens, at a time in milliseconds from the start.
struct Step {
    // Each kind stands for one call on FollowTimes in ReadsWhenDue. Both end and fail call ended;
    // fail passes true as well, which marks the reading as failed.
    enum Kind { change, start, end, fail, drop } kind;
    int at = 0;
};

// One case: its steps are played in order on a fresh FollowTimes, and the due time is looked at
// once, after the last of them.
struct Timing {
    const char* name;
    std::vector<Step> steps;
    std::optional<int> due; // milliseconds from the start; none: nothing to read
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Timing.
// Without it a failing case would be printed as the raw bytes of the struct.
void PrintTo(const Timing& c, std::ostream* out) {
    *out << c.name;
}

class FollowTimesTest : public ::testing::TestWithParam<Timing> {};

TEST_P(FollowTimesTest, ReadsWhenDue) {
    // All times are offsets from this fixed point, so the test reads no real clock and never
    // sleeps.
    const FollowTimes::Time zero{};
    FollowTimes times;
    for (const Step& step : GetParam().steps) {
        const FollowTimes::Time now = zero + milliseconds(step.at);
        switch (step.kind) {
        case Step::change:
            times.changed(now);
            break;
        case Step::start:
            // Takes no time, as dropped does not either: for these two steps `at` only tells the
            // reader of a case when they happen.
            times.started();
            break;
        case Step::end:
            times.ended(now);
            break;
        case Step::fail:
            times.ended(now, true);
            break;
        case Step::drop:
            times.dropped();
            break;
        }
    }
    const std::optional<FollowTimes::Time> due = times.due();
    // An ASSERT, as the lines below dereference the expected time: past this point both optionals
    // hold a value or neither does.
    ASSERT_EQ(due.has_value(), GetParam().due.has_value());
    if (due) {
        EXPECT_EQ(std::chrono::duration_cast<milliseconds>(*due - zero).count(), *GetParam().due);
        // The bound is inclusive: with a due time of 500, dueBy holds at 500 and not yet at 499.
        EXPECT_TRUE(times.dueBy(*due));
        EXPECT_FALSE(times.dueBy(*due - milliseconds(1)));
    }
}

// Both ends are included where 200 divides the span: from 0 to 1800 makes ten changes. Their gaps
// are shorter than the half second of quiet, so the quiet alone would give 2300; the 2000 expected
// comes from the limit counted from the first change.
std::vector<Step> every200Ms(int from, int to) {
    std::vector<Step> steps;
    for (int at = from; at <= to; at += 200) {
        steps.push_back({Step::change, at});
    }
    return steps;
}

// The expected times weigh three rules: half a second of quiet after the last change, at most two
// seconds after the first, and no sooner than two seconds after the last reading ended. A change
// at 100 after an end at 0 would be due at 600 by the quiet, but waits until 2000. After a failure
// at 0, a change at 1800 does not push the retry from 2000 to 2300. The names become parts of test
// names, so they must be unique and hold no spaces.
INSTANTIATE_TEST_SUITE_P(
    Cases, FollowTimesTest,
    ::testing::Values(
        Timing{"NothingChanged", {}, std::nullopt},
        Timing{"AChangeIsReadAfterHalfASecondOfQuiet", {{Step::change, 0}}, 500},
        Timing{"EachChangeStartsTheQuietAnew", {{Step::change, 0}, {Step::change, 300}}, 800},
        Timing{"ChangesWithoutAPauseAreReadTwoSecondsAfterTheFirst", every200Ms(0, 1800), 2000},
        Timing{"NeverSoonerThanTwoSecondsAfterTheLastReading",
               {{Step::end, 0}, {Step::change, 100}},
               2000},
        Timing{"LongAfterTheLastReadingOnlyTheQuietCounts",
               {{Step::end, 0}, {Step::change, 5000}},
               5500},
        Timing{"AReadingStartedTakesWhatChangedUntilThen",
               {{Step::change, 0}, {Step::start, 500}},
               std::nullopt},
        Timing{"WhatChangesWhileItReadsIsReadTwoSecondsAfterItsEnd",
               {{Step::change, 0}, {Step::start, 500}, {Step::change, 600}, {Step::end, 900}},
               2900},
        Timing{"AFailedReadingIsTriedAgainAfterTwoSeconds", {{Step::fail, 1000}}, 3000},
        Timing{"AChangeAfterAFailureIsReadNoSoonerThanTheRetry",
               {{Step::fail, 0}, {Step::change, 1000}},
               2000},
        Timing{"AChangeLongAfterAFailureIsReadAtTheRetry",
               {{Step::fail, 0}, {Step::change, 1800}},
               2000},
        Timing{"DroppedForgetsTheChangesAndTheRetry",
               {{Step::change, 0}, {Step::fail, 100}, {Step::drop, 200}},
               std::nullopt},
        Timing{"ChangedAfterDroppingIsReadAgain",
               {{Step::change, 0}, {Step::drop, 500}, {Step::change, 3000}},
               3500}),
    [](const ::testing::TestParamInfo<Timing>& info) { return info.param.name; });

// A report of `games` games, the first `disagreeing` of which disagree.
ReportSummary games(std::size_t games, std::size_t disagreeing = 0) {
    ReportSummary summary;
    summary.games = games;
    summary.disagrees.assign(games, false);
    // The min keeps the fill inside the vector if more games are said to disagree than there are.
    std::fill_n(summary.disagrees.begin(), std::min(games, disagreeing), true);
    return summary;
}

// A report of games that disagree where `verdicts` has a D.
ReportSummary games(const std::string& verdicts) {
    // A literal such as "DA" picks this overload, while games(0) picks the one above, since an
    // integer conversion is preferred to building a string.
    ReportSummary summary;
    summary.games = verdicts.size();
    for (const char verdict : verdicts) {
        // Any letter but D counts as agreeing; the cases write A.
        summary.disagrees.push_back(verdict == 'D');
    }
    return summary;
}

struct ReadAgain {
    const char* name;
    ReportSummary before;
    ReportSummary after;
    // Given apart from the reports, as equal reports can come from different texts: DA before and
    // after ends in "no change" only when this is true.
    bool sameText;
    std::string said;
};

void PrintTo(const ReadAgain& c, std::ostream* out) {
    *out << c.name;
}

class ReadAgainText : public ::testing::TestWithParam<ReadAgain> {};

TEST_P(ReadAgainText, SaysWhatChanged) {
    EXPECT_EQ(readAgainText(GetParam().before, GetParam().after, GetParam().sameText),
              GetParam().said);
}

// Adds 388 games to 193,613, which makes 194,001, and lets the last 82 disagree, so 58,618 becomes
// 58,700. The verdicts of the earlier games stay as they were, so the expected text names no game
// that now disagrees.
ReportSummary grownFromTheIssuesExample() {
    ReportSummary summary = games(193'613, 58'618);
    summary.games = 194'001;
    // The count and the verdicts are separate fields and must grow together; resize keeps the old
    // verdicts and adds agreeing ones.
    summary.disagrees.resize(194'001, false);
    std::fill_n(summary.disagrees.end() - 82, 82, true);
    return summary;
}

// Verdicts are compared game by game, by position. From DDA to DA, game 1 still disagrees, game 2
// no longer does and game 3 is gone, so only game 2 is named. A game new to the report is counted
// but not named, as in OneGame. Two changed games are both named; four are given as a count and
// the first of them.
INSTANTIATE_TEST_SUITE_P(
    Cases, ReadAgainText,
    ::testing::Values(
        ReadAgain{"MoreGamesWithThousandsSeparated", games(193'613, 58'618),
                  grownFromTheIssuesExample(), false,
                  "Read again: 194,001 games (388 more), 58,700 disagree (82 more)"},
        ReadAgain{"FewerGames", games("DDA"), games("DA"), false,
                  "Read again: 2 games (1 fewer), 1 disagrees (1 fewer): game 2 no longer "
                  "disagrees"},
        ReadAgain{"TheSameCountsOtherGames", games("DA"), games("AD"), false,
                  "Read again: 2 games, 1 disagrees: game 2 now disagrees, game 1 no longer "
                  "disagrees"},
        ReadAgain{"TwoGamesNowDisagree", games("AAA"), games("DAD"), false,
                  "Read again: 3 games, 2 disagree (2 more): games 1 and 3 now disagree"},
        ReadAgain{"ManyGamesNoLongerDisagree", games("ADDDDA"), games("AAAAAA"), false,
                  "Read again: 6 games, 0 disagree (4 fewer): 4 games no longer disagree, from "
                  "game 2"},
        ReadAgain{"OneGame", games(0), games("D"), false,
                  "Read again: 1 game (1 more), 1 disagrees (1 more)"},
        ReadAgain{"TheTextChangedButNotTheGames", games("DA"), games("DA"), false,
                  "Read again: 2 games, 1 disagrees"},
        ReadAgain{"NoChange", games("DA"), games("DA"), true,
                  "Read again: 2 games, 1 disagrees: no change"},
        ReadAgain{"NoReportEither", games(0), games(0), true,
                  "Read again: 0 games, 0 disagree: no change"}),
    [](const ::testing::TestParamInfo<ReadAgain>& info) { return info.param.name; });

TEST(FollowingTexts, ThousandsAreSeparatedByCommas) {
    EXPECT_EQ(withThousands(0), "0");
    EXPECT_EQ(withThousands(999), "999");
    EXPECT_EQ(withThousands(1000), "1,000");
    EXPECT_EQ(withThousands(58'700), "58,700");
    EXPECT_EQ(withThousands(1'234'567), "1,234,567");
}

// One log is named, two are both named, and of three the first is named and the rest counted. The
// verb and pronoun follow the number of logs. With true as its second argument, goneText leaves
// out the promise to read again.
TEST(FollowingTexts, NameTheLogs) {
    EXPECT_EQ(changedOnDiskText({"t7_NK_beta.log"}),
              "t7_NK_beta.log changed on disk: F5 reads the logs again");
    EXPECT_EQ(changedOnDiskText({"a.log", "b.log"}),
              "a.log and b.log changed on disk: F5 reads the logs again");
    EXPECT_EQ(changedOnDiskText({"a.log", "b.log", "c.log"}),
              "a.log and 2 other logs changed on disk: F5 reads the logs again");
    EXPECT_EQ(cannotReadNowText("t7_NK_beta.log", "I/O error 32"),
              "t7_NK_beta.log cannot be read now (I/O error 32): tried again in 2 seconds");
    EXPECT_EQ(goneText({"a.log"}, false),
              "a.log was deleted or renamed: read again once it is back");
    EXPECT_EQ(goneText({"a.log", "b.log"}, false),
              "a.log and b.log were deleted or renamed: read again once they are back");
    EXPECT_EQ(goneText({"a.log"}, true), "a.log was deleted or renamed");
}

} // namespace
} // namespace ruk::ui
