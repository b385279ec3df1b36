// Where a place of the text shown lies in the report that was shown, after edits: which line of the
// shown text each line is (LineOrigins), the report's game, line and column of a place and what its
// byte came from (ReportPlaces), on the example match and its replay.
#include "report/report.h"
#include "temp_dir.h"
#include "ui/line_origins.h"
#include "ui/report_places.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace ruk::ui {
namespace {

namespace fs = std::filesystem;
using testing::readFile;
using testing::TempDir;

constexpr std::size_t none = LineOrigins::none;

// An edit as a person makes it: at byte `column` of line `line`, `inserted` typed or pasted, or
// `deleted` bytes taken away.
struct Edit {
    std::size_t line;
    std::size_t column;
    std::string inserted;
    std::size_t deleted = 0;
};

// The lines of `text` (split at LF).
std::vector<std::string> split(const std::string& text) {
    std::vector<std::string> lines(1);
    for (const char c : text) {
        if (c == '\n') {
            lines.emplace_back();
        } else {
            lines.back() += c;
        }
    }
    return lines;
}

std::size_t offsetOf(const std::string& text, std::size_t line) {
    std::size_t at = 0;
    for (std::size_t l = 0; l < line; ++l) {
        at = text.find('\n', at) + 1;
    }
    return at;
}

// Applies `edit` to `text` and tells `origins` of it as the window does.
void apply(std::string& text, const Edit& edit, LineOrigins& origins) {
    const std::size_t at = offsetOf(text, edit.line) + edit.column;
    if (!edit.inserted.empty()) {
        text.insert(at, edit.inserted);
        origins.inserted(
            edit.line, edit.column == 0,
            static_cast<std::size_t>(std::count(edit.inserted.begin(), edit.inserted.end(), '\n')));
    } else {
        const std::string gone = text.substr(at, edit.deleted);
        text.erase(at, edit.deleted);
        origins.deleted(edit.line, edit.column == 0, !gone.empty() && gone.back() == '\n',
                        static_cast<std::size_t>(std::count(gone.begin(), gone.end(), '\n')));
    }
}

struct OriginsCase {
    const char* name;
    std::vector<Edit> edits;
    std::vector<std::size_t> origins; // of each line of "aa\nbb\ncc\ndd" once edited
};

void PrintTo(const OriginsCase& c, std::ostream* out) {
    *out << c.name;
}

class Origins : public ::testing::TestWithParam<OriginsCase> {};

TEST_P(Origins, FollowTheLinesThatEditsLeaveStanding) {
    std::string text = "aa\nbb\ncc\ndd";
    LineOrigins origins;
    origins.reset(4);
    for (const Edit& edit : GetParam().edits) {
        apply(text, edit, origins);
    }
    ASSERT_EQ(origins.count(), split(text).size());
    std::vector<std::size_t> found;
    for (std::size_t line = 0; line < origins.count(); ++line) {
        found.push_back(origins.originOf(line));
    }
    EXPECT_EQ(found, GetParam().origins);
    bool same = found.size() == 4;
    for (std::size_t line = 0; same && line < 4; ++line) {
        same = found[line] == line;
    }
    EXPECT_EQ(origins.unmoved(), same);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, Origins,
    ::testing::Values(
        OriginsCase{"TypingWithinALine", {{2, 1, "zz"}, {2, 0, "", 1}}, {0, 1, 2, 3}},
        OriginsCase{"ReturnAtTheEndOfALineAddsTheLineAfterIt", {{1, 2, "\n"}}, {0, 1, none, 2, 3}},
        OriginsCase{
            "ReturnAtTheStartOfALineAddsTheLineBeforeIt", {{1, 0, "\n"}}, {0, none, 1, 2, 3}},
        OriginsCase{"ReturnInsideALineKeepsItsStart", {{1, 1, "\n"}}, {0, 1, none, 2, 3}},
        OriginsCase{"LinesPastedAtTheStartOfALine", {{1, 0, "x\ny\n"}}, {0, none, none, 1, 2, 3}},
        OriginsCase{"LinesPastedInsideALine", {{1, 1, "x\ny"}}, {0, 1, none, 2, 3}},
        OriginsCase{"BackspaceJoiningTwoLinesKeepsTheFirst", {{0, 2, "", 1}}, {0, 2, 3}},
        OriginsCase{"WholeLinesDeletedKeepTheLineAfterThem", {{1, 0, "", 6}}, {0, 3}},
        OriginsCase{"DeletedFromInsideALineAcrossTheNext", {{1, 1, "", 4}}, {0, 1, 3}},
        OriginsCase{
            "DeletingAnAddedEmptyLineTakesJustIt", {{1, 0, "\n"}, {1, 0, "", 1}}, {0, 1, 2, 3}},
        OriginsCase{"EditsThatUndoEachOther",
                    {{3, 2, "\nee"}, {0, 0, "x\n"}, {0, 0, "", 2}, {3, 2, "", 3}},
                    {0, 1, 2, 3}},
        OriginsCase{"LinesMovedUpAndDown",
                    {{0, 0, "", 3}, {2, 2, "\nbb"}, {0, 0, "\n\n"}},
                    {none, none, 1, 2, 3, none}}),
    [](const ::testing::TestParamInfo<OriginsCase>& info) { return info.param.name; });

// The runs LineOrigins keeps give what a plain list of each line's origin gives, edited line by
// line, over many edits of every kind.
TEST(Origins, AgreeWithALineByLineListOverManyEdits) {
    std::mt19937 random(42);
    LineOrigins origins;
    origins.reset(200);
    std::vector<std::size_t> plain(200);
    for (std::size_t i = 0; i < plain.size(); ++i) {
        plain[i] = i;
    }
    for (int step = 0; step < 2000; ++step) {
        const std::size_t first = random() % plain.size();
        const std::size_t removed = 1 + random() % std::min<std::size_t>(4, plain.size() - first);
        const std::size_t added = plain.size() - removed > 20 ? 1 + random() % 4 : 4;
        const std::size_t keptOld = random() % 3 == 0 ? none : random() % removed;
        const std::size_t keptNew = keptOld == none ? none : random() % added;
        const std::size_t kept = keptOld == none ? none : plain[first + keptOld];
        origins.edited(first, removed, added, keptOld, keptNew);
        if (removed == 1 && added == 1 && keptOld == 0 && keptNew == 0) {
            continue; // an edit within a line
        }
        plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(first),
                    plain.begin() + static_cast<std::ptrdiff_t>(first + removed));
        plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(first), added, none);
        if (keptOld != none) {
            plain[first + keptNew] = kept;
        }
        ASSERT_EQ(origins.count(), plain.size()) << "step " << step;
        for (std::size_t line = 0; line < plain.size(); ++line) {
            ASSERT_EQ(origins.originOf(line), plain[line]) << "step " << step << ", line " << line;
        }
    }
}

// The lines of a text held as separate strings, edited line by line.
class Lines final : public TextLines {
public:
    std::vector<std::string> lines;
    std::size_t count() const override { return lines.size(); }
    std::string_view line(std::size_t index) const override { return lines[index]; }
};

// The example match seen by its CK player, its NK player and the NK player's replay, in which
// the replay goes astray in each of the three games; the report, judged as a window judges it,
// with its places.
class Places : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path examples = fs::path(RUK_SOURCE_DIR) / "examples";
        const fs::path golden = fs::path(RUK_SOURCE_DIR) / "tests" / "golden";
        paths_ = {dir_.write("match42_CK.log", readFile(examples / "match42_CK.log")),
                  dir_.write("match42_NK.log", readFile(examples / "match42_NK.log")),
                  dir_.write("replay_NK.log", readFile(golden / "match42_replay_NK.log"))};
    }

    // Reads the logs, and shows the report with sources or without.
    void show(bool withSources = true) {
        RunStarts starts;
        ReadControl control;
        control.starts = &starts;
        const Output report = reportOf(paths_, &control);
        report_ = std::string(report.view());
        text_.lines.clear();
        for (std::size_t at = 0; at <= report_.size();) {
            const std::size_t end = std::min(report_.find("\r\n", at), report_.size());
            text_.lines.push_back(report_.substr(at, end - at));
            at = end + 2;
        }
        marks_.judge(text_, {"match42_CK.log", "match42_NK.log", "replay_NK.log"});
        std::optional<ReportSources> sources;
        if (withSources) {
            sources.emplace(std::move(starts));
        }
        places_.shown(text_.count(), 3, marks_.games(), std::move(sources));
    }

    // Lines `count` put in before line `line` (as pasted at its start), or taken away from it.
    void insertLines(std::size_t line, const std::vector<std::string>& lines) {
        text_.lines.insert(text_.lines.begin() + static_cast<std::ptrdiff_t>(line), lines.begin(),
                           lines.end());
        marks_.edited(text_, line, 1, lines.size() + 1);
        places_.origins().inserted(line, true, lines.size());
    }
    void deleteLines(std::size_t line, std::size_t count) {
        text_.lines.erase(text_.lines.begin() + static_cast<std::ptrdiff_t>(line),
                          text_.lines.begin() + static_cast<std::ptrdiff_t>(line + count));
        marks_.edited(text_, line, count + 1, 1);
        places_.origins().deleted(line, true, true, count);
    }
    void typeInto(std::size_t line, std::size_t column, const std::string& typed) {
        text_.lines[line].insert(column, typed);
        marks_.edited(text_, line, 1, 1);
        places_.origins().inserted(line, column == 0, 0);
    }

    PlaceSource sourceAt(std::size_t line, std::size_t column) {
        return places_.sourceAt(marks_, line, column, text_.lines[line]);
    }

    TempDir dir_;
    std::vector<std::string> paths_;
    std::string report_;
    Lines text_;
    ReportMarks marks_;
    ReportPlaces places_;
};

// Game 1's block as the report writes it: every byte of each move line is its log's move, the
// cards of the deal line are the deal records that wrote them, and the empty lines are nothing.
TEST_F(Places, EveryByteOfAnUneditedReportIsItsGamesOwn) {
    show();
    ASSERT_EQ(marks_.games(), 3u);
    for (std::size_t line = 0; line < 3 * 6; ++line) {
        const std::string& text = text_.lines[line];
        std::size_t moveRecord = RecordAt::none;
        for (std::size_t column = 0; column < std::max<std::size_t>(1, text.size()); ++column) {
            const PlaceSource source = sourceAt(line, column);
            const ReportPlace& place = source.place;
            ASSERT_EQ(place.block, line / 6) << line;
            EXPECT_EQ(place.game, line / 6 + 1);
            EXPECT_EQ(place.line, line % 6);
            EXPECT_EQ(place.column, column);
            EXPECT_FALSE(place.moved);
            ASSERT_NE(source.game, nullptr);
            EXPECT_EQ(source.game->game, place.game);
            EXPECT_FALSE(source.edited) << line;
            if (place.line >= 2 && place.line < 5) {
                ASSERT_EQ(source.byte.kind, ByteSource::Kind::move) << line << ":" << column;
                const RecordLine& record = source.game->record(source.byte.record);
                EXPECT_EQ(source.byte.record.log, place.line - 2);
                if (source.byte.record.line != moveRecord) { // a move's first byte
                    EXPECT_EQ(text.compare(column, record.code.size(), record.code), 0) << line;
                    moveRecord = source.byte.record.line;
                }
            } else if (place.line == 0 && text[column] != ' ' && column < text.rfind("   ")) {
                ASSERT_EQ(source.byte.kind, ByteSource::Kind::card) << column;
                EXPECT_NE(
                    std::string(source.game->record(source.byte.record).card()).find(text[column]),
                    std::string::npos);
            } else if (place.line == 0 && column >= text.rfind("   ") + 3) {
                EXPECT_EQ(source.byte.kind, ByteSource::Kind::firstPlayer);
            } else {
                EXPECT_EQ(source.byte.kind, ByteSource::Kind::none) << line << ":" << column;
            }
        }
    }
    // The text's last line, after the last block, is in no game.
    const ReportPlace after = places_.placeAt(marks_, text_.count() - 1, 0);
    EXPECT_EQ(after.block, ReportPlace::none);
    EXPECT_EQ(after.game, 0u);
}

TEST_F(Places, GamesAfterAddedLinesKeepTheirNumbers) {
    show();
    // Blocks of six lines: a deal line, an empty line, three move lines and an empty line.
    insertLines(7, {"", "a note"}); // into game 2, after its deal line: it is broken
    insertLines(0, {""});           // before game 1
    EXPECT_EQ(places_.placeAt(marks_, 0, 0).game, 0u);
    const PlaceSource first = sourceAt(1 + 2, 0);
    EXPECT_EQ(first.place.game, 1u);
    EXPECT_EQ(first.place.line, 2u);
    EXPECT_EQ(first.byte.kind, ByteSource::Kind::move);
    // Game 2's lines are in no block: the game an edit broke.
    const ReportPlace broken = places_.placeAt(marks_, 1 + 6 + 4, 0);
    EXPECT_TRUE(broken.inBrokenGame());
    EXPECT_EQ(broken.game, 2u);
    EXPECT_EQ(places_.placeAt(marks_, 1 + 6 + 2, 0).game, 0u) << "a line an edit made";
    // Game 3, now the text's second block, is the report's game 3.
    const PlaceSource third = sourceAt(1 + 14 + 4, 1);
    EXPECT_EQ(third.place.block, 1u);
    EXPECT_EQ(third.place.game, 3u);
    EXPECT_EQ(third.place.line, 4u);
    ASSERT_NE(third.game, nullptr);
    EXPECT_EQ(third.byte.kind, ByteSource::Kind::move);
    EXPECT_EQ(third.byte.record.log, 2u);
    // Taken away again: game 2 is a game again.
    deleteLines(1 + 6 + 1, 2);
    EXPECT_EQ(sourceAt(1 + 6 + 3, 0).place.game, 2u);
    EXPECT_EQ(sourceAt(1 + 6 + 3, 0).byte.kind, ByteSource::Kind::move);
}

TEST_F(Places, AnEditedLineComesFromNoRecord) {
    show();
    typeInto(6 + 3, 2, "P"); // into game 2's NK line
    const PlaceSource typed = sourceAt(6 + 3, 0);
    EXPECT_EQ(typed.place.game, 2u);
    EXPECT_FALSE(typed.place.moved);
    EXPECT_TRUE(typed.edited);
    EXPECT_EQ(typed.byte.kind, ByteSource::Kind::none);
    typeInto(6, 0, "X"); // and into its deal line
    EXPECT_TRUE(sourceAt(6, 1).edited);
    // The game's other lines are still the report's.
    EXPECT_FALSE(sourceAt(6 + 2, 0).edited);
    EXPECT_EQ(sourceAt(6 + 2, 0).byte.kind, ByteSource::Kind::move);
    // A line moved into a game from elsewhere is not its line, whatever it holds.
    const std::string nkLine = text_.lines[2 + 1];
    deleteLines(2 + 1, 1);
    insertLines(2 + 1, {nkLine});
    EXPECT_EQ(marks_.gameAt(3), 0u);
    EXPECT_TRUE(sourceAt(2 + 1, 0).place.moved);
    EXPECT_TRUE(sourceAt(2 + 1, 0).edited);
}

TEST_F(Places, APastedGameIsNoneOfTheReports) {
    show();
    const std::vector<std::string> copy(text_.lines.begin(), text_.lines.begin() + 6);
    insertLines(12, copy); // before game 3: a copy of game 1
    EXPECT_EQ(marks_.games(), 4u);
    const PlaceSource pasted = sourceAt(12 + 2, 0);
    EXPECT_EQ(pasted.place.block, 2u);
    EXPECT_EQ(pasted.place.game, 0u);
    EXPECT_EQ(pasted.game, nullptr);
    EXPECT_EQ(sourceAt(18 + 2, 0).place.game, 3u);
}

TEST_F(Places, WithoutSourcesPlacesAreFoundAllTheSame) {
    show(false);
    EXPECT_EQ(places_.sources(), nullptr);
    const PlaceSource source = sourceAt(6 + 2, 1);
    EXPECT_EQ(source.place.game, 2u);
    EXPECT_EQ(source.place.line, 2u);
    EXPECT_EQ(source.game, nullptr);
    EXPECT_EQ(source.byte.kind, ByteSource::Kind::none);
    EXPECT_EQ(places_.game(2), nullptr);
}

TEST_F(Places, TheGameAskedLastIsKeptAndNothingIsFoundOnceForgotten) {
    show();
    const GameSources* second = places_.game(2);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(places_.game(2), second);
    EXPECT_EQ(places_.game(4), nullptr);
    EXPECT_EQ(places_.game(0), nullptr);
    places_.forget();
    EXPECT_EQ(places_.game(2), nullptr);
    EXPECT_EQ(places_.placeAt(marks_, 2, 0).game, 0u);
}

} // namespace
} // namespace ruk::ui
