// The logs' names in the margin's room: whole where they fit, otherwise without what the set's
// names share at their beginning and end, then shortened in the middle. Run on Linux and,
// cross-built, under wine.
#include "ui/short_names.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace ruk::ui {
namespace {

// Runs one parameterised test over a table of cases, each giving the logs' names, the room and the
// names expected back in the same order. The test hands shortNames the names and a callback that
// says whether a text fits, so only the callback knows the room. Room is counted in characters,
// not bytes, since the expected names hold ellipses and accented letters of several bytes each.
struct NamesCase {
    const char* name;
    std::vector<std::string> names;
    std::size_t room; // characters
    std::vector<std::string> shown;
};

// GoogleTest finds this through the type's namespace when it prints a parameter, which would
// otherwise come out as the raw bytes of the struct.
void PrintTo(const NamesCase& c, std::ostream* out) {
    *out << c.name;
}

// Counts UTF-8 characters by skipping continuation bytes, whose top two bits are 10. An ellipsis
// is the bytes E2 80 A6, of which only E2 counts, so it takes one place.
std::size_t characters(std::string_view text) {
    return static_cast<std::size_t>(std::count_if(text.begin(), text.end(), [](char c) {
        return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    }));
}

class ShortNames : public ::testing::TestWithParam<NamesCase> {};

TEST_P(ShortNames, KeepWhatTellsTheNamesApart) {
    const NamesCase& c = GetParam();
    const std::vector<std::string> shown =
        shortNames(c.names, [&](std::string_view text) { return characters(text) <= c.room; });
    EXPECT_EQ(shown, c.shown);
}

// Ends in an underscore, as the next string begins with one, so the shared parts stop at
// separators and CK_alpha is left whole.
const std::string tournament = "tournament_2027_round_07_table_";
const std::string engine = "_engine_v3.14159_build_release.log";

// With room for 7, dropping the shared ends still leaves CK_alpha between two ellipses, 10
// characters, so the middle goes too: 1 + 2 + 1 + 2 + 1 = 7.
INSTANTIATE_TEST_SUITE_P(
    Names, ShortNames,
    ::testing::Values(NamesCase{"ThatFitAreShownWhole",
                                {"t7_CK_alpha.log", "t7_NK_beta.log"},
                                15,
                                {"t7_CK_alpha.log", "t7_NK_beta.log"}},
                      NamesCase{"LoseTheirCommonBeginningAndEnd",
                                {tournament + "CK_alpha" + engine, tournament + "CK_beta" + engine,
                                 tournament + "NK_alpha" + engine, tournament + "NK_beta" + engine},
                                20,
                                {"\u2026CK_alpha\u2026", "\u2026CK_beta\u2026",
                                 "\u2026NK_alpha\u2026", "\u2026NK_beta\u2026"}},
                      NamesCase{"AreCutAtSeparatorsOnly", // "run1" is part of a word
                                {"run12_long.log", "run13_long.log"},
                                8,
                                {"run12\u2026", "run13\u2026"}},
                      NamesCase{"OnlyThoseThatDoNotFitAreShortened",
                                {"tournament_CK.log", "tournament_NK_long.log"},
                                17,
                                {"tournament_CK.log", "\u2026NK_long\u2026"}},
                      NamesCase{"StillTooLongAreShortenedInTheMiddle",
                                {"x_CK_alpha_engine.log", "x_NK_beta_engine.log"},
                                7,
                                {"\u2026CK\u2026ha\u2026", "\u2026NK\u2026ta\u2026"}},
                      NamesCase{"ALogAloneIsShortenedInTheMiddle",
                                {"tournament_round_07.log"},
                                9,
                                {"tour\u2026.log"}},
                      NamesCase{"TheSameNameTwiceIsShortenedInTheMiddle",
                                {"tournament_round_07.log", "tournament_round_07.log"},
                                9,
                                {"tour\u2026.log", "tour\u2026.log"}},
                      NamesCase{"CharactersAreNeverSplit",
                                {"\u00e9t\u00e9_\u00e9t\u00e9_\u00e9t\u00e9.log"},
                                5,
                                {"\u00e9t\u2026og"}}),
    [](const ::testing::TestParamInfo<NamesCase>& info) { return info.param.name; });

} // namespace
} // namespace ruk::ui
