// A log's bytes, fed in one piece or cut anywhere, leave the store that the rules read plainly
// give, whichever path marks the bytes.
#include "analysis/log_reader.h"
#include "byte_class_paths.h"
#include "record_lines.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

namespace ruk {
namespace {

struct Log {
    std::string path;
    std::string bytes;
};

// The logs read one after the other into one store, each fed in one piece or in pieces of 1 to
// 13 bytes. Each piece is a buffer of its own, whose edges the sanitizer watches.
Store read(const std::vector<Log>& logs, bool whole) {
    Store store;
    std::mt19937 random(13);
    for (const Log& log : logs) {
        LogReader reader(store, log.path);
        const auto bytes = std::make_unique<char[]>(log.bytes.size());
        std::memcpy(bytes.get(), log.bytes.data(), log.bytes.size());
        std::string_view rest(bytes.get(), log.bytes.size());
        while (!rest.empty()) {
            const std::size_t n = whole ? rest.size() : 1 + random() % 13;
            if (!reader.feed(rest.substr(0, n))) {
                break;
            }
            rest.remove_prefix(std::min(n, rest.size()));
        }
        reader.finish();
    }
    return store;
}

// The same logs read by the rules as they are stated.
reference::Analysis readPlainly(const std::vector<Log>& logs) {
    reference::Analysis a;
    for (const Log& log : logs) {
        reference::readLog(a, log.path, reference::linesOf(log.bytes));
    }
    return a;
}

void expectTheRules(const std::vector<Log>& logs, const char* what) {
    const Store whole = read(logs, true);
    EXPECT_EQ(reference::differenceFrom(whole, readPlainly(logs)), "") << what;
    const Store pieces = read(logs, false);
    EXPECT_TRUE(whole == pieces) << what << ", in pieces";
    EXPECT_EQ(whole.moveLine, pieces.moveLine) << what << ", in pieces";
}

using LogReading = testing::OnEveryPath;

// Every line of the record tests in a few places of a game (first, after a turn, before its end,
// after its end) and after either role, in two logs read into the same rows, with lines ending in
// LF and in CR LF.
TEST_P(LogReading, EveryRecordInEveryPlaceOfAGame) {
    for (const std::string_view end : {"\n", "\r\n"}) {
        std::string bytes;
        bool ck = false;
        for (const std::string& line : testing::recordLines()) {
            bytes += (ck = !ck) ? "0:TF:CK:" : "0:TF:NK:";
            bytes += end;
            for (const std::string_view next :
                 {"1:EV:PM:1;upCardView;1;1", "2:EV:GE:", "3:EV:GC:7D;colorCardView"}) {
                bytes += line;
                bytes += end;
                bytes += next;
                bytes += end;
            }
            bytes += "4:EV:GE:";
            bytes += end;
        }
        expectTheRules({{"a_CK.log", bytes}, {"b_NK.log", bytes}},
                       end.size() == 1 ? "LF" : "CR LF");
    }
}

// Runs of games of nothing but their end, long enough to cross the places where the store's
// tables make room, between games with moves and cards, after either first player; in a log of
// its own and in a second one read into the rows of the first.
TEST_P(LogReading, LongRunsOfGamesWithoutMoves) {
    std::string bytes;
    for (int game = 0; game < 30000; ++game) {
        if (game % 4999 == 0) {
            bytes += game % 2 ? "1:EV:RP:\r\n" : "1:EV:PM:1;upCardView;1;1\r\n";
            bytes += "2:EV:GC:7D;colorCardView\r\n";
        }
        bytes += std::to_string(game) + ":EV:GE:\r\n";
    }
    expectTheRules({{"a_CK.log", bytes}}, "one log");
    expectTheRules({{"a_CK.log", bytes.substr(bytes.size() / 3)}, {"b_NK.log", bytes}}, "two logs");
}

// A later log into rows that an earlier one wrote: more games or fewer, every card of a game or
// only some, a card of more than three bytes to be written over, a game with no card.
TEST_P(LogReading, LaterLogOverTheRowsOfAnEarlierOne) {
    const auto game = [](std::string_view cards, std::string_view moves) {
        std::string bytes;
        for (std::size_t i = 0; i < cards.size(); ++i) {
            static constexpr std::string_view views[] = {"downNumberCardView", "downColorCardView",
                                                         "upCardView",         "targetCardView",
                                                         "numberCardView",     "colorCardView"};
            if (cards[i] != '-') {
                bytes += "1:EV:GC:" + std::string(cards[i] == 'L' ? "LONGCARD" : "9H") + ";" +
                         std::string(views[i]) + "\r\n";
            }
        }
        for (const char move : moves) {
            bytes += move == 'P' ? "2:EV:PP:\r\n" : "2:EV:RM:0;upCardView;0;0\r\n";
        }
        return bytes + "3:EV:GE:\r\n";
    };
    std::string earlier;
    std::string later;
    for (int i = 0; i < 40; ++i) {
        earlier += game(i % 3 == 0 ? "L-xxxx" : "xxxxxx", "PU");
        later += game(i % 4 == 0 ? "------" : i % 4 == 1 ? "xx-x--" : "xxxxxx", i % 2 ? "U" : "");
    }
    later += game("xxxxxx", "UU") + game("x", "");
    expectTheRules({{"a_CK.log", earlier}, {"b_NK.log", later}}, "later log longer");
    expectTheRules({{"a_CK.log", later}, {"b_NK.log", earlier}}, "later log shorter");
}

// Lines that end in byte 26 LF among lines that end in CR LF, and a byte 26 at a line's start,
// which ends the log part way through a piece the splitter marks at once.
TEST_P(LogReading, Byte26BeforeALineEndAndAtALineStart) {
    std::string bytes;
    for (int i = 0; i < 30; ++i) {
        bytes += "1:EV:GC:5S;upCardView\r\n2:EV:PM:1;targetCardView;1;1\r\n";
        bytes += i % 7 == 3 ? "3:EV:RM:1;colorCardView\x1a\n" : "3:EV:RM:1;colorCardView\r\n";
        bytes += "4:EV:GE:\r\n";
    }
    const std::string ended = bytes + "\x1a" + "5:EV:GE:\r\n" + bytes;
    expectTheRules({{"a_CK.log", bytes}}, "byte 26 before LF");
    expectTheRules({{"a_CK.log", ended}}, "byte 26 at a line's start");
    const Store store = read({{"a_CK.log", ended}}, true);
    EXPECT_EQ(store.gameCount, 30);
    EXPECT_EQ(store.moveTable.cell(3, 0), "TCK"); // the line ending in byte 26 LF counts
    EXPECT_EQ(store.codeField, "GE");
}

// Pieces whose lines all end alike, which the splitter hands out a shorter way, among pieces whose
// lines do not (a line that ends in LF alone now and then among lines that end in CR LF), with
// games, cards and first players on the way.
TEST_P(LogReading, LinesEndingInLfAmongLinesEndingInCrLf) {
    std::string bytes;
    for (int game = 0; game < 600; ++game) {
        const std::string_view own = game % 3 == 0 ? "PM" : "RM";
        const std::string_view end = game % 97 == 4 ? "\n" : "\r\n";
        bytes += "1:EV:GC:" + std::to_string(game % 10) + "S;upCardView\r\n";
        bytes += "2:EV:" + std::string(own) + ":1;colorCardView;1;1" + std::string(end);
        bytes += "3:EV:GC:KD;targetCardView\r\n4:EV:RP:\r\n5:EV:GE:\r\n";
    }
    expectTheRules({{"a_CK.log", bytes}, {"b_NK.log", bytes}}, "mixed");
}

// Lines of every length from short to longer than the 64-byte windows of colon marks, starting at
// every offset of a byte of marks, between usual records: each line found whole, up to its own
// line end, and its fields past the marks found too. The lines after the long ones have an empty
// first field, so that a line end found a byte late shifts their fields.
TEST_P(LogReading, LinesOfEveryLengthFromEveryOffset) {
    for (const std::string_view end : {"\n", "\r\n"}) {
        std::string bytes;
        for (std::size_t size = 0; size < 150; ++size) {
            const std::string e(end);
            bytes += "1:EV:GC:" + std::string(size % 4, '7') + "S;upCardView" + e;
            bytes += "2:EV:PM:1;colorCardView;" + std::string(size, '1') + e;
            bytes += ":EV:RM:" + std::string(size, '2') + ";targetCardView" + e;
            bytes += ":EV:GE:" + e;
        }
        expectTheRules({{"a_CK.log", bytes}}, end.size() == 1 ? "LF" : "CR LF");
        EXPECT_EQ(read({{"a_CK.log", bytes}}, true).gameCount, 150);
    }
}

// A piece that ends in a deal or a move, with or without a final line end: nothing past the
// piece is read (each piece is a buffer of its own, whose edges the sanitizer watches).
TEST_P(LogReading, NothingPastThePieceIsRead) {
    std::string bytes;
    for (int i = 0; i < 40; ++i) {
        bytes += "1:EV:GC:5S;upCardView\r\n2:EV:PM:1;targetCardView\r\n3:EV:GE:\r\n";
    }
    for (const std::string_view last : {"4:EV:GC:5S;colorCardView\r\n", "4:EV:RM:1;upCardView"}) {
        expectTheRules({{"a_CK.log", bytes + std::string(last)}}, "a deal or a move last");
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, LogReading, ::testing::ValuesIn(testing::pathsHere()),
                         testing::pathName);

} // namespace
} // namespace ruk
