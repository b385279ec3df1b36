// The games found in report text, as written and as edited, and judging them again after an edit.
#include "report/blocks.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>
#include <vector>

namespace ruk {
namespace {

// Blocks as (deal line, first difference) pairs, easy to compare and print; a block that
// disagrees with no difference found, or the other way round, shows as no block at all.
using Found = std::vector<std::pair<std::size_t, std::size_t>>;

Found found(const ReportBlocks& blocks, const TextLines& text) {
    Found out;
    for (std::size_t index = 0; index < blocks.count(); ++index) {
        const ReportBlock block = blocks.block(index);
        const std::size_t first = blocks.firstDifferenceOf(text, index);
        if (block.disagrees == (first != noDifference)) {
            out.emplace_back(block.line, first);
        }
    }
    return out;
}

constexpr std::size_t agree = noDifference;

TEST(SplitLines, BreaksAsAnEditorDoes) {
    const struct {
        std::string_view text;
        std::vector<std::string_view> lines;
    } cases[] = {
        {"", {""}},
        {"a", {"a"}},
        {"a\r\n", {"a", ""}},
        {"a\r\nb\nc\rd", {"a", "b", "c", "d"}},
        {"\r\r\n\n", {"", "", "", ""}},
        {"a\r", {"a", ""}},
    };
    for (const auto& c : cases) {
        const SplitLines lines(c.text);
        std::vector<std::string_view> got;
        for (std::size_t i = 0; i < lines.count(); ++i) {
            got.push_back(lines.line(i));
        }
        EXPECT_EQ(got, c.lines) << testing::PrintToString(std::string(c.text));
    }
}

struct BlocksCase {
    const char* name;
    std::vector<std::string_view> lines; // joined with CR LF, and one after the last
    std::size_t files;
    Found blocks;
};

void PrintTo(const BlocksCase& c, std::ostream* out) {
    *out << c.name;
}

std::string joined(const std::vector<std::string_view>& lines) {
    std::string text;
    for (const std::string_view line : lines) {
        text.append(line).append("\r\n");
    }
    return text;
}

class FindBlocks : public ::testing::TestWithParam<BlocksCase> {};

TEST_P(FindBlocks, InTextAsItStands) {
    const BlocksCase& c = GetParam();
    const std::string text = joined(c.lines);
    const SplitLines lines(text);
    ReportBlocks blocks;
    blocks.judge(lines, c.files);
    EXPECT_EQ(found(blocks, lines), c.blocks);
}

// A deal line as the report writes it, and one whose row was never filled.
constexpr std::string_view deal = "2   6   3   4   1   5   NK";
constexpr std::string_view bare = "                  ";

INSTANTIATE_TEST_SUITE_P(
    Text, FindBlocks,
    ::testing::Values(
        BlocksCase{"AsWritten",
                   {deal, "", "CKPU", "CKUP", "", bare, "", "P", "P", ""},
                   2,
                   {{0, 1}, {5, agree}}},
        // A log that did not reach a game leaves its line empty; that is still a move line.
        BlocksCase{"EmptyMoveLines",
                   {deal, "", "", "", "", deal, "", "", "P", ""},
                   2,
                   {{0, agree}, {5, 0}}},
        BlocksCase{"OneLogNeverDisagrees",
                   {deal, "", "P", "", deal, "", "T", ""},
                   1,
                   {{0, agree}, {4, agree}}},
        BlocksCase{"NoLogs", {deal, "", ""}, 0, {}}, BlocksCase{"Empty", {}, 2, {}},
        BlocksCase{"Notes", {"some notes", "", "about the match", "", ""}, 2, {}},
        // The last line break may be gone: the empty text after the last break still closes.
        BlocksCase{"NoFinalEmptyLine", {deal, "", "P", "U"}, 2, {{0, 0}}},
        // Edits that break a block: the blocks after it are still found.
        BlocksCase{
            "EmptyLineAfterDealDeleted", {deal, "P", "U", "", deal, "", "P", "U", ""}, 2, {{4, 0}}},
        BlocksCase{
            "MoveLineAdded", {deal, "", "P", "U", "T", "", deal, "", "P", "U", ""}, 2, {{6, 0}}},
        BlocksCase{"MoveLineDeleted", {deal, "", "P", "", deal, "", "P", "U", ""}, 2, {{4, 0}}},
        // With one log, a move line followed by empty lines must not pass for a deal line.
        BlocksCase{"DealLineDeletedOneLog", {"", "P", "", deal, "", "U", ""}, 1, {{3, agree}}},
        BlocksCase{"DealLineDeleted", {"", "P", "U", "", deal, "", "P", "P", ""}, 2, {{4, agree}}},
        BlocksCase{"NotesBetweenBlocks",
                   {deal, "", "P", "U", "", "note", deal, "", "P", "U", "", "", "note", "", deal,
                    "", "P", "P", ""},
                   2,
                   {{0, 0}, {6, 0}, {14, agree}}},
        BlocksCase{"DealLineWithoutSeparators", {"2 6 3 4 1 5 NK", "", "P", "U", ""}, 2, {}},
        BlocksCase{"TypedMove", {deal, "", "CKPU", "CKPXU", ""}, 2, {{0, 2}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(FindBlocks, OtherLineBreaks) {
    const SplitLines lines("d   NK\n\nP\nU\n\rd   NK\r\rP\rP\r\r");
    ReportBlocks blocks;
    blocks.judge(lines, 2);
    EXPECT_EQ(found(blocks, lines), (Found{{0, 0}, {5, agree}}));
}

TEST(ReportBlocks, FindsTheBlockOfALineAndTheNextAndPreviousDisagreement) {
    // Blocks at lines 0 (agrees), 5 (disagrees), 10 (agrees), 15 (disagrees); then a note.
    const std::string text = joined({deal, "",  "P", "P", "",   deal, "",   "P", "U", "",    deal,
                                     "",   "T", "T", "",  deal, "",   "NK", "N", "",  "note"});
    const SplitLines lines(text);
    ReportBlocks blocks;
    blocks.judge(lines, 2);
    ASSERT_EQ(found(blocks, lines), (Found{{0, agree}, {5, 0}, {10, agree}, {15, 0}}));
    const auto npos = ReportBlocks::npos;
    EXPECT_EQ(blocks.blockAt(0), 0u);
    EXPECT_EQ(blocks.blockAt(4), 0u);
    EXPECT_EQ(blocks.blockAt(7), 1u);
    EXPECT_EQ(blocks.blockAt(19), 3u);
    EXPECT_EQ(blocks.blockAt(20), npos);
    EXPECT_EQ(blocks.nextDisagreeing(0), 1u);
    EXPECT_EQ(blocks.nextDisagreeing(5), 3u);
    EXPECT_EQ(blocks.nextDisagreeing(15), npos);
    EXPECT_EQ(blocks.previousDisagreeing(20), 3u);
    EXPECT_EQ(blocks.previousDisagreeing(15), 1u);
    EXPECT_EQ(blocks.previousDisagreeing(5), npos);
    EXPECT_EQ(blocks.disagreeing(), 2u);
    EXPECT_EQ(blocks.blocksBefore(5), 1u);
    EXPECT_EQ(blocks.blocksBefore(6), 2u);
    for (const auto& [index, before] :
         {std::pair{0u, 0u}, {1u, 0u}, {2u, 1u}, {3u, 1u}, {4u, 2u}}) {
        EXPECT_EQ(blocks.disagreeingBefore(index), before) << index;
    }
}

// The lines of a text held as separate strings, edited line by line.
class Lines final : public TextLines {
public:
    std::vector<std::string> lines;
    std::size_t count() const override { return lines.size(); }
    std::string_view line(std::size_t index) const override { return lines[index]; }
};

// After any series of edits, judging again around each edit finds what judging the whole text
// finds, and every lookup answers as it does there: the blocks after an edit are moved lazily.
TEST(ReportBlocks, JudgingAroundAnEditEqualsJudgingTheWholeText) {
    const std::vector<std::string> pieces = {"", "", "", "P", "PU", "PT", "NK", "N", "d   CK"};
    for (const std::size_t files : {1u, 2u, 3u}) {
        std::mt19937 random(static_cast<unsigned>(files));
        Lines text;
        for (int game = 0; game < 40; ++game) {
            text.lines.insert(text.lines.end(), {"d   NK", ""});
            for (std::size_t file = 0; file < files; ++file) {
                text.lines.push_back(game % 3 == 0 && file == 1 ? "PU" : "PT");
            }
            text.lines.emplace_back();
        }
        text.lines.emplace_back();
        ReportBlocks blocks;
        blocks.judge(text, files);
        for (int edit = 0; edit < 2000; ++edit) {
            const std::size_t first = random() % text.lines.size();
            const std::size_t most = text.lines.size() - first;
            std::size_t removed = std::min<std::size_t>(random() % 4, most);
            std::size_t added = random() % 4;
            if (removed == text.lines.size() && added == 0) {
                added = 1; // a text has at least one line
            }
            std::vector<std::string> fresh;
            for (std::size_t i = 0; i < added; ++i) {
                fresh.push_back(pieces[random() % pieces.size()]);
            }
            const auto at = text.lines.begin() + static_cast<std::ptrdiff_t>(first);
            text.lines.erase(at, at + static_cast<std::ptrdiff_t>(removed));
            text.lines.insert(text.lines.begin() + static_cast<std::ptrdiff_t>(first),
                              fresh.begin(), fresh.end());
            std::vector<std::size_t> before;
            for (std::size_t index = 0; index < blocks.count(); ++index) {
                before.push_back(blocks.block(index).line);
            }
            const ReportBlocks::Replaced replaced = blocks.edited(text, first, removed, added);
            // The blocks it did not replace are those before the edit, moved.
            ASSERT_EQ(blocks.count(), before.size() - replaced.removed + replaced.added);
            for (std::size_t index = 0; index < blocks.count(); ++index) {
                if (index < replaced.first) {
                    ASSERT_EQ(blocks.block(index).line, before[index]) << edit;
                } else if (index >= replaced.first + replaced.added) {
                    ASSERT_EQ(blocks.block(index).line,
                              before[index - replaced.added + replaced.removed] + added - removed)
                        << edit;
                }
            }

            ReportBlocks whole;
            whole.judge(text, files);
            ASSERT_EQ(found(blocks, text), found(whole, text))
                << files << " logs, edit " << edit << ": lines " << first << ", -" << removed
                << " +" << added;
            ASSERT_EQ(blocks.disagreeing(), whole.disagreeing());
            for (std::size_t line = 0; line <= text.lines.size(); ++line) {
                ASSERT_EQ(blocks.blockAt(line), whole.blockAt(line)) << edit << ", line " << line;
                ASSERT_EQ(blocks.nextDisagreeing(line), whole.nextDisagreeing(line)) << line;
                ASSERT_EQ(blocks.previousDisagreeing(line), whole.previousDisagreeing(line));
                ASSERT_EQ(blocks.blocksBefore(line), whole.blocksBefore(line)) << line;
            }
            for (std::size_t index = 0; index <= blocks.count(); ++index) {
                ASSERT_EQ(blocks.disagreeingBefore(index), whole.disagreeingBefore(index));
            }
        }
    }
}

} // namespace
} // namespace ruk
