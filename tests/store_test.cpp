#include "analysis/log_reader.h"
#include "analysis/store.h"
#include "store_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace ruk {
namespace {

// Texts of every length from 0 to past several blocks, some far larger than the block they come
// after: each is read back whole, also once many more were appended and the list was moved.
// Also with ends kept in one byte, so that their high bits change thousands of times, now and
// then by more than one at a text, as the store's two bytes do past 64 KB of texts.
template <class List> class TextLists : public ::testing::Test {};
using TextListTypes = ::testing::Types<TextList, BasicTextList<std::uint8_t>>;
TYPED_TEST_SUITE(TextLists, TextListTypes);

TYPED_TEST(TextLists, KeepEveryTextWholeAndInPlace) {
    using TextList = TypeParam;
    TextList list;
    std::vector<std::string> texts;
    std::vector<std::string_view> views;
    for (std::size_t i = 0; i < 3000; ++i) {
        const std::size_t length = i % 7 == 0 ? i * 37 % 9000 : i % 90;
        texts.push_back(std::string(length, static_cast<char>('a' + i % 26)));
        list.push_back(texts.back());
        views.push_back(list[i]);
    }
    const TextList moved = std::move(list);
    ASSERT_EQ(moved.size(), texts.size());
    typename TextList::Reader reader(moved);
    for (std::size_t i = 0; i < texts.size(); ++i) {
        ASSERT_EQ(moved[i], texts[i]) << i;
        ASSERT_EQ(views[i].data(), moved[i].data()) << "text " << i << " was moved";
        ASSERT_EQ(reader.next(), texts[i]) << "read in order, text " << i;
    }
    EXPECT_EQ(reader.next(), "") << "past the last text";
    // Read from any text on, as a report written in parts reads them: at a block's first text,
    // at one that moved on to a later block, and past the end.
    for (std::size_t first = 0; first <= texts.size() + 1; first += first < 40 ? 1 : 97) {
        typename TextList::Reader from(moved, first);
        for (std::size_t i = first; i < std::min(first + 60, texts.size()); ++i) {
            ASSERT_EQ(from.next(), texts[i]) << "from text " << first << ", text " << i;
        }
        if (first + 60 >= texts.size()) {
            EXPECT_EQ(from.next(), "") << "from text " << first << ", past the last one";
        }
    }
    // The bytes of the first texts together, counted without the positions that texts which
    // moved on to a later block left unused.
    std::size_t bytes = 0;
    for (std::size_t count = 0; count <= texts.size(); ++count) {
        ASSERT_EQ(moved.bytesOfFirst(count), bytes) << count;
        bytes += count < texts.size() ? texts[count].size() : 0;
    }
    EXPECT_EQ(moved.bytesOfFirst(texts.size() + 5), bytes);
}

// Past a few million elements, across many segments: when filled, when moved midway through
// one, and when filled again after clear().
TEST(GrowingArray, IndexesAcrossSegments) {
    using Element = std::array<std::uint32_t, 3>;
    const auto element = [](std::uint32_t i) { return Element{i, i * 3, ~i}; };
    constexpr std::uint32_t count = 3000000;
    constexpr std::uint32_t more = 1500000;
    GrowingArray<Element> array;
    for (std::uint32_t i = 0; i < count; ++i) {
        array.push_back(element(i));
    }
    const Element* first = &array[0];
    GrowingArray<Element> moved = std::move(array);
    EXPECT_EQ(array.size(), 0u);
    for (std::uint32_t i = count; i < count + more; ++i) {
        moved.push_back(element(i));
    }
    ASSERT_EQ(moved.size(), count + more);
    EXPECT_EQ(&moved[0], first);
    GrowingArray<Element>::Reader reader(moved);
    for (std::uint32_t i = 0; i < count + more; ++i) {
        ASSERT_EQ(moved[i], element(i)) << i;
        ASSERT_EQ(reader.next(), element(i)) << i;
    }
    // Read from an element on: a segment's first, last and middle ones, into the next segment.
    for (const std::uint32_t first :
         {0u, 1u, 15u, 16u, 47u, 48u, 1000u, 2097136u, 2097135u, count + more - 1}) {
        GrowingArray<Element>::Reader from(moved, first);
        for (std::uint32_t i = first; i < std::min(first + 40, count + more); ++i) {
            ASSERT_EQ(from.next(), element(i)) << "from " << first << ", element " << i;
        }
    }
    EXPECT_EQ(moved.back(), element(count + more - 1));
    // The runs of a range give its elements in order, each run within one segment.
    for (const auto& range : {std::pair<std::uint32_t, std::uint32_t>{0, 0},
                              {0, 16},
                              {15, 49},
                              {1000, 2097200},
                              {2097136, count + more}}) {
        const std::uint32_t from = range.first;
        const std::uint32_t to = range.second;
        std::uint32_t next = from;
        moved.forEachRun(from, to, [&](const Element* run, const Element* runEnd) {
            ASSERT_LT(run, runEnd);
            for (; run != runEnd; ++run, ++next) {
                ASSERT_EQ(run, &moved[next]) << "from " << from << ", element " << next;
            }
        });
        EXPECT_EQ(next, to) << "from " << from;
    }

    moved.clear(); // emptied, its memory kept for what comes next
    EXPECT_EQ(moved.size(), 0u);
    for (std::uint32_t i = 0; i < count; ++i) {
        moved.push_back(element(i + 7));
    }
    EXPECT_EQ(&moved[0], first);
    for (std::uint32_t i = 0; i < count; i += 4099) {
        ASSERT_EQ(moved[i], element(i + 7)) << i;
    }
    EXPECT_EQ(moved.back(), element(count - 1 + 7));
}

TEST(DealTable, CellsOfEveryLength) {
    DealTable table;
    const std::string texts[] = {"", "A", "10C", "QH10", std::string(5000, 'x'), "KD"};
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        table.set(i, colorCell, texts[i]);
        table.set(i, firstPlayerCell, texts[(i + 1) % std::size(texts)]);
    }
    for (std::size_t i = 0; i < std::size(texts); ++i) {
        EXPECT_EQ(table.cell(i, colorCell), texts[i]) << i;
        EXPECT_EQ(table.cell(i, firstPlayerCell), texts[(i + 1) % std::size(texts)]) << i;
        EXPECT_EQ(table.cell(i, upCell), "");
        EXPECT_EQ(table.cell(i, unusedCell), "");
    }
    EXPECT_EQ(table.cell(99, colorCell), ""); // a row never written
    EXPECT_EQ(table.bytesOfFirst(2), 0 + 1 + 1 + 3);
    EXPECT_EQ(table.bytesOfFirst(100), 2 * (0 + 1 + 3 + 4 + 5000 + 2));
    // Rewriting a cell, with a longer, a shorter and a short text.
    table.set(3, colorCell, "QH10QH10");
    table.set(3, colorCell, "JS10");
    EXPECT_EQ(table.cell(3, colorCell), "JS10");
    table.set(3, colorCell, "7S");
    EXPECT_EQ(table.cell(3, colorCell), "7S");
    EXPECT_EQ(table.cell(4, colorCell), std::string(5000, 'x'));
}

// A later log's cells go over the earlier ones, written cells only (an empty card included);
// the earlier cells that it left unwritten stay. The later table is left empty and usable.
TEST(DealTable, OverlayWritesWhatTheLaterLogWrote) {
    DealTable run;
    run.set(0, upCell, "AS");
    run.set(0, colorCell, "2S");
    run.set(0, firstPlayerCell, "CK");
    run.set(1, firstPlayerCell, "CK");
    run.set(2, targetCell, "long card text");
    run.set(3, firstPlayerCell, "NK");
    run.set(4, downColorCell, "9C");

    DealTable later;
    later.set(0, upCell, "");            // written, empty
    later.set(0, firstPlayerCell, "NK"); // a closed game
    later.set(1, firstPlayerCell, "NK");
    later.set(2, targetCell, "another long card");
    later.set(2, firstPlayerCell, "card"); // the game in progress: a card of no known view
    run.overlay(later);
    EXPECT_EQ(later.rows(), 0u);
    later.set(1, upCell, "5D"); // emptied, and usable again
    EXPECT_EQ(later.cell(0, firstPlayerCell), "");
    EXPECT_EQ(later.cell(1, upCell), "5D");

    const std::vector<DealRow> expected = {
        {"", "", "", "", "", "2S", "NK", ""},
        {"", "", "", "", "", "", "NK", ""},
        {"", "", "", "another long card", "", "", "card", ""},
        {"", "", "", "", "", "", "NK", ""},
        {"", "9C", "", "", "", "", "", ""},
    };
    Store store;
    store.dealTable = std::move(run);
    EXPECT_EQ(dealRows(store), expected);

    // Into an empty table the later one is taken whole.
    DealTable empty;
    DealTable first;
    first.set(0, firstPlayerCell, "");
    first.set(0, upCell, "9D");
    first.set(1, firstPlayerCell, "CK");
    empty.overlay(first);
    EXPECT_EQ(empty.cell(0, firstPlayerCell), "");
    EXPECT_TRUE(empty.written(0, firstPlayerCell));
    EXPECT_EQ(empty.cell(0, upCell), "9D");
    EXPECT_EQ(empty.cell(1, firstPlayerCell), "CK");
    EXPECT_FALSE(empty.written(1, upCell));
}

// A later table filled as a log fills it, cards then each game's end, over rows of every cell:
// the rows it wrote whole hide the earlier ones, and every other row still shows the earlier
// cells it left unwritten; rows past its own keep the earlier cells. What the table held before
// a move emptied it plays no part.
TEST(DealTable, OverlayOfRowsWrittenWholeOrInPart) {
    const auto card = [](std::size_t game, std::size_t c, const char* log) {
        return std::string(log) + std::to_string(game) + std::to_string(c);
    };
    DealTable run;
    for (std::size_t game = 0; game < 8; ++game) {
        for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
            run.set(game, static_cast<DealCell>(c), card(game, c, "e"));
        }
    }
    // Cards dealt in each game, and its first player ("-" for a game still in progress).
    const std::vector<std::pair<std::vector<DealCell>, const char*>> games = {
        {{downNumberCell, downColorCell, upCell, targetCell, numberCell, colorCell}, "NK"},
        {{downNumberCell, downColorCell, upCell, targetCell, numberCell, colorCell}, "CK"},
        {{upCell, numberCell, colorCell}, "CK"},
        {{}, "NK"},
        {{downNumberCell, downColorCell, upCell, targetCell, numberCell, colorCell}, "NK"},
        {{targetCell, upCell}, "-"},
    };
    // A table that a move emptied, as one that was never written.
    DealTable later;
    for (std::size_t game = 0; game < games.size(); ++game) {
        for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
            later.set(game, static_cast<DealCell>(c), "x");
        }
    }
    const DealTable movedTo = std::move(later);
    for (std::size_t game = 0; game < games.size(); ++game) {
        for (const DealCell c : games[game].first) {
            later.set(game, c, card(game, c, "l"));
        }
        if (std::string_view(games[game].second) != "-") {
            later.set(game, firstPlayerCell, games[game].second);
        }
    }
    run.overlay(later);

    for (std::size_t game = 0; game < 8; ++game) {
        for (std::size_t c = 0; c < firstPlayerCell; ++c) {
            const bool dealt = game < games.size() &&
                               std::ranges::count(games[game].first, static_cast<DealCell>(c)) > 0;
            EXPECT_EQ(run.cell(game, static_cast<DealCell>(c)), card(game, c, dealt ? "l" : "e"))
                << "game " << game << ", cell " << c;
        }
        const std::string_view player = game < games.size() ? games[game].second : "-";
        EXPECT_EQ(run.cell(game, firstPlayerCell),
                  player == "-" ? card(game, firstPlayerCell, "e") : player)
            << "game " << game;
    }
}

// Writes that go back and forth between rows, into a row begun by its game's end, and into a
// table emptied by clear() or by a move, each land in their own row of their own table.
TEST(DealTable, WritesLandInTheirRowWhateverCameBefore) {
    DealTable table;
    table.set(0, firstPlayerCell, "CK"); // a row with no card yet
    table.set(0, upCell, "AS");
    table.set(0, colorCell, "2S");
    table.set(3, targetCell, "KD"); // rows 1 and 2 begun empty on the way
    table.set(0, numberCell, "9H");
    table.set(3, firstPlayerCell, "NK");
    table.set(1, upCell, "7C");
    table.set(1, colorCell, "8C");
    table.set(4, firstPlayerCell, "CK"); // a row begun by its game's end, after one with cards
    table.set(4, upCell, "6C");
    EXPECT_EQ(table.cell(0, upCell), "AS");
    EXPECT_EQ(table.cell(0, colorCell), "2S");
    EXPECT_EQ(table.cell(0, numberCell), "9H");
    EXPECT_EQ(table.cell(0, firstPlayerCell), "CK");
    EXPECT_EQ(table.cell(1, upCell), "7C");
    EXPECT_EQ(table.cell(1, colorCell), "8C");
    EXPECT_EQ(table.cell(2, upCell), "");
    EXPECT_FALSE(table.written(2, firstPlayerCell));
    EXPECT_EQ(table.cell(3, targetCell), "KD");
    EXPECT_EQ(table.cell(3, firstPlayerCell), "NK");
    EXPECT_EQ(table.cell(4, firstPlayerCell), "CK");
    EXPECT_EQ(table.cell(4, upCell), "6C");

    // The same game as the last write, in the table moved from, then in the one emptied.
    DealTable moved = std::move(table);
    table.set(4, upCell, "QS");
    EXPECT_EQ(table.rows(), 5u);
    EXPECT_EQ(table.cell(4, upCell), "QS");
    EXPECT_EQ(moved.cell(4, upCell), "6C") << "a write after the move reached the table moved to";

    moved.clear();
    moved.set(1, downColorCell, "5D");
    EXPECT_EQ(moved.rows(), 2u);
    EXPECT_EQ(moved.cell(1, downColorCell), "5D");
    EXPECT_EQ(moved.cell(1, upCell), "");
}

// Long runs of rows of no card between rows with cards, written as logs write them (a game's cards
// and then its end, or its end alone), then cards written into rows of no card before the last
// row with cards, past it and past the last row: every row reads back as written, cell by cell,
// in a walk from any row on, and in the count of the bytes of any range of rows.
TEST(DealTable, RowsOfNoCardAmongRowsWithCards) {
    constexpr std::size_t games = 3000;
    DealTable table;
    std::vector<std::array<std::string, 7>> model(games + 601);
    const auto card = [](std::size_t game, std::size_t c) {
        return std::string(1, static_cast<char>('A' + c)) + std::to_string(game % 100);
    };
    for (std::size_t game = 0; game < games; ++game) {
        const char* const player = game % 3 == 0 ? "NK" : "CK";
        if (game % 997 == 5 || game == 1200 || game == 1201) { // every card, or some
            for (std::size_t c = 0; c < 6; ++c) {
                if (game != 1201 || c % 2 == 0) {
                    table.set(game, static_cast<DealCell>(c), card(game, c));
                    model[game][c] = card(game, c);
                }
            }
        } else if (game % 1000 == 700) {
            table.set(game, upCell, card(game, upCell));
            table.set(game, numberCell, "a long card");
            model[game][upCell] = card(game, upCell);
            model[game][numberCell] = "a long card";
        }
        table.set(game, firstPlayerCell, player);
        model[game][firstPlayerCell] = player;
    }
    for (const std::size_t game : {std::size_t{10}, std::size_t{2999}, games + 600}) {
        table.set(game, targetCell, card(game, targetCell));
        model[game][targetCell] = card(game, targetCell);
    }
    ASSERT_EQ(table.rows(), games + 601);

    std::vector<std::uint64_t> bytesBefore(model.size() + 1); // of rows 0 .. i - 1
    for (std::size_t game = 0; game < model.size(); ++game) {
        std::uint64_t bytes = 0;
        for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
            ASSERT_EQ(table.cell(game, static_cast<DealCell>(c)), model[game][c])
                << "game " << game << ", cell " << c;
            bytes += model[game][c].size();
        }
        bytesBefore[game + 1] = bytesBefore[game] + bytes;
    }
    for (const std::size_t first :
         {std::size_t{0}, std::size_t{5}, std::size_t{6}, std::size_t{1201}, std::size_t{2990},
          std::size_t{2999}, games + 599, games + 601, games + 700}) {
        DealTable::Reader reader(table, first);
        for (std::size_t game = first; game < std::min(first + 30, model.size() + 2); ++game) {
            DealTable::ShortCells cells{};
            DealTable::RowTexts texts{};
            const bool isShort = reader.next(cells, texts);
            for (std::size_t c = 0; c <= firstPlayerCell; ++c) {
                const std::string expected = game < model.size() ? model[game][c] : "";
                const std::string_view got = !isShort ? texts[c]
                                             : cells.cardless && c != firstPlayerCell
                                                 ? std::string_view()
                                                 : std::string_view(cells.bytes[c], cells.sizes[c]);
                ASSERT_EQ(got, expected) << "from " << first << ", game " << game << ", cell " << c;
            }
        }
        for (const std::size_t end : {first, first + 1, first + 800, games + 601, games + 900}) {
            const std::size_t to = std::min(std::max(end, first), model.size());
            EXPECT_EQ(table.bytesOfRows(first, end),
                      first >= to ? 0 : bytesBefore[to] - bytesBefore[first])
                << first << " .. " << end;
        }
    }
}

// Codes of one and two bytes, far past the first capacity, read back as appended; emptied, the
// text starts again from nothing, and a move takes it whole.
TEST(MoveLine, KeepsEveryCodeAsAppended) {
    MoveLine line;
    std::string expected;
    for (std::size_t i = 0; i < 1000; ++i) {
        const std::string_view code = i % 3 == 0 ? std::string_view("NK") : std::string_view("T");
        line.append(code);
        expected += code;
        ASSERT_EQ(line.view(), expected) << i;
    }
    MoveLine moved = std::move(line);
    EXPECT_EQ(moved.view(), expected);
    EXPECT_TRUE(line.empty());
    moved.clear();
    moved.append("P");
    EXPECT_EQ(moved.view(), "P");
}

// A second run into the same store whose log holds fewer games leaves the earlier rows of that
// column in place, and a log that fails part way keeps the rows it closed.
TEST(MoveTable, RewrittenColumnKeepsTheRowsBeyond) {
    Store store;
    LogReader first(store, "/a_CK.log");
    first.feed("1:X:PP:\n2:X:GE:\n3:X:RP:\n4:X:GE:\n5:X:PM:q;upCardView\n6:X:GE:\n");
    first.finish();
    store.gameCount = 0;
    store.fileCount = 0;
    LogReader second(store, "/a_CK.log");
    second.feed("1:X:PM:q;targetCardView\n2:X:GE:\n");
    second.finish();
    EXPECT_EQ(moveRows(store), (MoveRows{{"T"}, {"P"}, {"U"}}));

    store.fileCount = 0;
    LogReader failing(store, "/a_CK.log");
    failing.feed("1:X:RP:\n2:X:GE:\n3:X:PP:");
    failing.abandon();
    EXPECT_EQ(store.fileCount, 0);
    EXPECT_EQ(moveRows(store), MoveRows(3)); // fileCount 0: no column shown
    EXPECT_EQ(store.moveTable.cell(0, 0), "P");
    EXPECT_EQ(store.moveTable.cell(1, 0), "P");
    EXPECT_EQ(store.moveTable.cell(2, 0), "U");
}

// Equal stores are those whose fields and cells read the same, however their tables were built.
TEST(Store, EqualWhenEveryFieldAndCellReadsTheSame) {
    Store a;
    Store b;
    EXPECT_EQ(a, b);
    a.dealTable.set(2, upCell, "");
    EXPECT_EQ(a, b) << "an empty cell reads like one never written";
    a.dealTable.set(2, upCell, "9C");
    EXPECT_NE(a, b);
    b.dealTable.set(2, upCell, "9C");
    EXPECT_EQ(a, b);

    setMoves(a, {{"", ""}, {"", ""}});
    EXPECT_EQ(a, b) << "empty move lines read like missing ones";
    setMoves(a, {{"U", ""}, {"", ""}});
    setMoves(b, {{"U"}});
    EXPECT_EQ(a, b);
    setMoves(b, {{"U", "C"}});
    EXPECT_NE(a, b);

    Store c;
    c.firstPlayer = "NK";
    EXPECT_NE(c, Store());
    c.firstPlayer = "CK";
    c.dataField = "x";
    EXPECT_NE(c, Store());
}

} // namespace
} // namespace ruk
