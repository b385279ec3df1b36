// The rule for when the move lines of a game disagree, and where they first differ.
#include "report/differences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk {
namespace {

struct DifferenceCase {
    const char* name;
    std::vector<std::string_view> lines;
    std::size_t expected; // the first differing move, from 0; noDifference when they agree
};

void PrintTo(const DifferenceCase& c, std::ostream* out) {
    *out << c.name;
}

class FirstDifference : public ::testing::TestWithParam<DifferenceCase> {};

TEST_P(FirstDifference, Position) {
    const DifferenceCase& c = GetParam();
    EXPECT_EQ(firstDifference(c.lines), c.expected);
}

constexpr std::size_t agree = noDifference;

INSTANTIATE_TEST_SUITE_P(
    Rule, FirstDifference,
    ::testing::Values(
        DifferenceCase{"NoLines", {}, agree}, DifferenceCase{"OneLine", {"CKPU"}, agree},
        DifferenceCase{"EqualLines", {"CKPU", "CKPU", "CKPU"}, agree},
        DifferenceCase{"EmptyLines", {"", ""}, agree},
        DifferenceCase{"SwappedMoves", {"CKPU", "CKUP"}, 1},
        DifferenceCase{"FirstMove", {"U", "T"}, 0},
        // A two-letter move is N or C followed by K, and differs from its first letter alone.
        DifferenceCase{"NKAgainstN", {"NKP", "NP"}, 0},
        DifferenceCase{"CKAgainstC", {"UCK", "UC"}, 1}, DifferenceCase{"NThenNK", {"NNK", "NN"}, 1},
        DifferenceCase{"NThenCK", {"NCK", "NC"}, 1},
        DifferenceCase{"TwoLetterLast", {"TCKN", "TCKNK"}, 2},
        DifferenceCase{"NKAgainstCK", {"PPPNKP", "PPPCKP"}, 3},
        // K alone is never a move: it is one of its own, after a whole two-letter move.
        DifferenceCase{"LoneK", {"KC", "KN"}, 1}, DifferenceCase{"KAfterCK", {"CKK", "CK"}, 1},
        // A line that ends earlier differs at its end.
        DifferenceCase{"EndsEarlier", {"PPP", "PPPT", "PPP"}, 3},
        DifferenceCase{"EmptyAgainstMoves", {"", "P"}, 0},
        DifferenceCase{"QuestionMark", {"?N", "?NK"}, 1},
        // Of several lines, the earliest difference between any of them.
        DifferenceCase{"ThreeLines", {"UUUU", "UUTU", "UUUT"}, 2},
        // Typed text as it stands: a blank or a letter outside ASCII is one move.
        DifferenceCase{"TypedBlank", {"P P", "PP"}, 1},
        DifferenceCase{"TypedAccent", {"P\xC3\xA9P", "P\xC3\xA8P"}, 1},
        DifferenceCase{"AccentAgainstAscii", {"\xC3\xA9", "e"}, 0},
        DifferenceCase{"SameAccentThenDiffer", {"\xC3\xA9U", "\xC3\xA9T"}, 1}),
    [](const auto& info) { return std::string(info.param.name); });

struct MoveCase {
    const char* name;
    std::string_view line;
    std::size_t index;
    std::string_view move;
    std::size_t offset;
};

void PrintTo(const MoveCase& c, std::ostream* out) {
    *out << c.name;
}

class MoveAt : public ::testing::TestWithParam<MoveCase> {};

TEST_P(MoveAt, SplitsWithoutAmbiguity) {
    const MoveCase& c = GetParam();
    EXPECT_EQ(moveAt(c.line, c.index), c.move);
    EXPECT_EQ(moveOffset(c.line, c.index), c.offset);
}

INSTANTIATE_TEST_SUITE_P(
    Moves, MoveAt,
    ::testing::Values(
        MoveCase{"CKFirst", "CKNUNK?P", 0, "CK", 0}, MoveCase{"NAfterCK", "CKNUNK?P", 1, "N", 2},
        MoveCase{"UAfterN", "CKNUNK?P", 2, "U", 3}, MoveCase{"NKAfterU", "CKNUNK?P", 3, "NK", 4},
        MoveCase{"QuestionMark", "CKNUNK?P", 4, "?", 6},
        MoveCase{"PassLast", "CKNUNK?P", 5, "P", 7}, MoveCase{"PastTheEnd", "CKNUNK?P", 6, "", 8},
        MoveCase{"NKAfterALoneK", "KNK", 1, "NK", 1}, MoveCase{"CKAfterC", "CCK", 1, "CK", 1},
        MoveCase{"EmptyLine", "", 0, "", 0},
        // A UTF-8 character is one move; a stray or cut-off byte is one too.
        MoveCase{"Utf8Character", "\xE2\x82\xACP", 1, "P", 3},
        MoveCase{"CutOffUtf8Character", "\xC3P", 0, "\xC3", 0},
        MoveCase{"StrayContinuationByte", "\xA9P", 1, "P", 1}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
} // namespace ruk
