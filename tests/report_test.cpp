#include "report/report.h"
#include "store_rows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace ruk {
namespace {

Store storeWith(int games, int files) {
    Store store;
    store.gameCount = games;
    store.fileCount = files;
    return store;
}

std::size_t countLines(const Output& out) {
    std::size_t lines = 0;
    const std::string_view text = out;
    for (std::size_t at = text.find("\r\n"); at != text.npos; at = text.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
}

// The output keeps its bytes as it grows, also when what it appends is part of itself, and when
// it is copied or moved.
TEST(Output, KeepsItsBytesAsItGrows) {
    Output out("ab");
    std::string expected = "ab";
    for (int i = 0; i < 16; ++i) {
        out.append(out); // its own bytes, which growing moves elsewhere
        expected += expected;
    }
    EXPECT_EQ(out, expected);
    out.reserve(out.capacity() + 3);
    out.append(out.view().substr(1, 3)); // from itself, within the room there is
    expected += "bab";
    EXPECT_EQ(out, expected);

    const Output copy(out);
    Output moved(std::move(out));
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(copy, expected);
    EXPECT_EQ(moved, expected);
    out = copy;
    EXPECT_EQ(out, expected);
    out.clear();
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(out.capacity(), 0u);
}

TEST(Report, TenLinesByteForByte) {
    Store store = storeWith(3, 2);
    setMoves(store, {{"UCKP", "NK"}, {"P", "C"}, {"", ""}});
    store.dealTable.set(0, downNumberCell, "4");
    store.dealTable.set(0, downColorCell, "7");
    store.dealTable.set(0, firstPlayerCell, "NK");
    store.dealTable.set(1, targetCell, "2");
    store.dealTable.set(1, firstPlayerCell, "NK");
    store.dealTable.set(2, firstPlayerCell, "CK");

    // Also in halves, written by two threads at once: one block each.
    for (const bool inHalves : {false, true}) {
        Output out;
        detail::stampafinale(store, out, inHalves);
        EXPECT_EQ(out, "7            4      NK\r\n"
                       "\r\n"
                       "UCKP\r\n"
                       "NK\r\n"
                       "\r\n"
                       "         2         NK\r\n"
                       "\r\n"
                       "P\r\n"
                       "C\r\n"
                       "\r\n")
            << inHalves;
    }
}

TEST(Report, DealLineOrder) {
    Store store = storeWith(3, 2);
    const char* const cards[] = {"1", "2", "3", "4", "5", "6", "NK"};
    for (std::size_t cell = 0; cell < 7; ++cell) {
        store.dealTable.set(0, static_cast<DealCell>(cell), cards[cell]);
    }
    setMoves(store, {{"CKPU", "CKUP"}});
    Output out;
    stampafinale(store, out);
    // The second block's row was never filled: eighteen blanks and no first player.
    EXPECT_EQ(out, "2   6   3   4   1   5   NK\r\n\r\nCKPU\r\nCKUP\r\n\r\n"
                   "                  \r\n\r\n\r\n\r\n\r\n");
}

TEST(Report, BlockCountFollowsTheLastLog) {
    const struct {
        int games;
        int files;
        std::size_t lines;
    } cases[] = {
        {0, 3, 0}, {1, 3, 0}, {2, 1, 4}, {2, 3, 6}, {5, 1, 16}, {4, 0, 9},
    };
    for (const auto& c : cases) {
        // In halves too, the first of them empty when there is one block.
        for (const bool inHalves : {false, true}) {
            Output out;
            detail::stampafinale(storeWith(c.games, c.files), out, inHalves);
            EXPECT_EQ(countLines(out), c.lines)
                << c.games << " games, " << c.files << " files, in halves " << inHalves;
        }
    }
}

TEST(Report, AppendsToTheOutput) {
    Output out;
    stampa(out, "");
    stampa(out, "typed");
    EXPECT_EQ(out, "\r\ntyped\r\n");
    stampafinale(storeWith(2, 1), out);
    EXPECT_EQ(out, "\r\ntyped\r\n                  \r\n\r\n\r\n\r\n");
}

// Written out in pieces, the report is the same bytes: over many buffers, with a move line longer
// than a buffer and cards of every length among them.
TEST(Report, PiecesLongerThanTheWritersBufferArriveWhole) {
    Store store = storeWith(3000, 2);
    MoveRows rows;
    for (int game = 0; game < 3000; ++game) {
        rows.push_back({std::string(static_cast<std::size_t>(game % 40), 'P'),
                        game == 1500 ? std::string(100000, 'U') : "CK"});
    }
    setMoves(store, rows);
    Output out;
    stampafinale(store, out);
    const std::string_view report = out;
    const std::size_t at = report.find(std::string(100000, 'U'));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(report.substr(at - 2, 2), "\r\n");
    EXPECT_EQ(report.substr(at + 100000, 2), "\r\n");
    EXPECT_EQ(report.substr(report.size() - 6), "CK\r\n\r\n");
}

// The report of `store`, whose move lines are `rows`, built line by line after `before`.
Output builtLineByLine(const Store& store, const MoveRows& rows, std::string_view before) {
    Output expected(before);
    for (std::size_t game = 0; game + 1 < static_cast<std::size_t>(store.gameCount); ++game) {
        std::string deal;
        for (const DealCell cell : {downColorCell, colorCell, upCell, targetCell, downNumberCell,
                                    numberCell, firstPlayerCell}) {
            deal += cell == downColorCell ? "" : "   ";
            deal += store.dealTable.cell(game, cell);
        }
        stampa(expected, deal);
        stampa(expected, "");
        for (const std::string& moves : rows[game]) {
            stampa(expected, moves);
        }
        stampa(expected, "");
    }
    return expected;
}

// A report of many megabytes, after text already in the output: the same bytes as the report built
// line by line, whether one thread writes it or two write a half each.
TEST(Report, ManyMegabytesAreTheSameBytesAsBuiltLineByLine) {
    constexpr int games = 200000;
    Store store = storeWith(games + 1, 2);
    MoveRows rows;
    for (int game = 0; game < games; ++game) {
        rows.push_back({std::string(static_cast<std::size_t>(game % 23), 'U'),
                        std::string(static_cast<std::size_t>(game % 7), 'C')});
        const auto g = static_cast<std::size_t>(game);
        store.dealTable.set(g, static_cast<DealCell>(game % 6), std::to_string(game % 1000));
        store.dealTable.set(g, firstPlayerCell, game % 3 == 0 ? "NK" : "CK");
        if (game % 5000 == 0) {
            store.dealTable.set(g, upCell, std::string(100, 'A'));
        }
    }
    setMoves(store, rows);

    const Output expected = builtLineByLine(store, rows, "kept\r\n");
    ASSERT_GT(expected.size(), std::size_t{8} << 20);

    for (const bool inHalves : {false, true}) {
        Output out("kept\r\n");
        detail::stampafinale(store, out, inHalves);
        EXPECT_TRUE(out == expected)
            << (inHalves ? "in halves" : "in one piece") << ", first difference at byte "
            << std::ranges::mismatch(out.view(), expected.view()).in1 - out.view().begin();
    }
}

// Runs of games without moves, of every length about those that a report writes apart (a log of
// game ends only), among games with moves, with cards, with a first player of more than three
// bytes or an empty one: the same bytes as the report built line by line, for one log and two,
// in one piece or in halves.
TEST(Report, GamesWithoutMovesAreTheSameBytesAsBuiltLineByLine) {
    constexpr std::size_t games = 30000;
    for (const int files : {1, 2}) {
        Store store = storeWith(static_cast<int>(games) + 1, files);
        MoveRows rows;
        for (std::size_t game = 0; game < games; ++game) {
            const std::size_t at = game % 3000;
            const bool moves = game / 3000 == 5 || at == 0 || at == 64 || at == 65 || at == 2047 ||
                               at == 2048 || at == 2111 || at == 2999;
            rows.push_back({moves ? std::string(game % 5 + 1, 'U') : "",
                            files == 2 && game % 7 == 0 ? "C" : ""});
            rows.back().resize(static_cast<std::size_t>(files));
            // Cards in the first half only: the rows after the last one with cards read apart.
            if ((game < games / 2 && (at == 1000 || at == 2048)) || game / 3000 == 3) {
                store.dealTable.set(game, static_cast<DealCell>(game % 6), std::to_string(game));
            }
            store.dealTable.set(game, firstPlayerCell,
                                at == 1500   ? "a long role"
                                : at == 1501 ? ""
                                : game % 3   ? "CK"
                                             : "NK");
        }
        setMoves(store, rows);
        const Output expected = builtLineByLine(store, rows, "kept\r\n");
        for (const bool inHalves : {false, true}) {
            Output out("kept\r\n");
            detail::stampafinale(store, out, inHalves);
            EXPECT_TRUE(out == expected)
                << files << " logs, " << (inHalves ? "in halves" : "in one piece")
                << ", first difference at byte "
                << std::ranges::mismatch(out.view(), expected.view()).in1 - out.view().begin();
        }
    }
}

} // namespace
} // namespace ruk
