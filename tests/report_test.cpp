#include "report/report.h"
#include "store_rows.h"

#include <gtest/gtest.h>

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
    for (std::size_t at = out.find("\r\n"); at != Output::npos; at = out.find("\r\n", at + 2)) {
        ++lines;
    }
    return lines;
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

    Output out;
    stampafinale(store, out);
    EXPECT_EQ(out, "7            4      NK\r\n"
                   "\r\n"
                   "UCKP\r\n"
                   "NK\r\n"
                   "\r\n"
                   "         2         NK\r\n"
                   "\r\n"
                   "P\r\n"
                   "C\r\n"
                   "\r\n");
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
        Output out;
        stampafinale(storeWith(c.games, c.files), out);
        EXPECT_EQ(countLines(out), c.lines) << c.games << " games, " << c.files << " files";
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
    Output report;
    stampafinale(store, report);
    const std::size_t at = report.find(std::string(100000, 'U'));
    ASSERT_NE(at, std::string::npos);
    EXPECT_EQ(report.substr(at - 2, 2), "\r\n");
    EXPECT_EQ(report.substr(at + 100000, 2), "\r\n");
    EXPECT_EQ(report.substr(report.size() - 6), "CK\r\n\r\n");
}

} // namespace
} // namespace ruk
