#include "analysis/record.h"
#include "record_lines.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk {
namespace {

// A store part way through a log, in one of a few states that the records below react to
// differently: the role, whether the game's first player is still open, rows already written
// (some with a card too long to be held in its cell).
void prepare(Store& store, int state) {
    store.logRole = state == 1 ? "NK" : "CK";
    if (state == 0) {
        return;
    }
    for (const char* line : {"1:EV:GC:5H;upCardView", "2:EV:PM:1;colorCardView;1;2", "3:EV:GE:",
                             "4:EV:GC:LONGCARD;targetCardView", "5:EV:GC:9S;upCardView"}) {
        readRecord(store, line);
    }
    if (state == 2) {
        readRecord(store, "6:EV:RP:");
    }
}

// The short way must leave every line it takes as the plain way would, and leave the store
// untouched on every line it declines.
TEST(UsualRecord, AgreesWithThePlainReading) {
    int taken = 0;
    for (const std::string& line : testing::recordLines()) {
        for (int state = 0; state < 3; ++state) {
            Store usual;
            Store plain;
            Store untouched;
            prepare(usual, state);
            prepare(plain, state);
            prepare(untouched, state);
            readRecord(plain, line);
            if (readUsualRecord(usual, line, colonBitsOf(line))) {
                ++taken;
            } else {
                ASSERT_TRUE(usual == untouched) << '"' << line << "\" state " << state;
                readRecord(usual, line);
            }
            ASSERT_TRUE(usual == plain) << '"' << line << "\" state " << state;
            ASSERT_EQ(usual.moveLine, plain.moveLine) << '"' << line << '"';
        }
    }
    EXPECT_GT(taken, 1000); // the usual lines do take the short way
}

TEST(UsualRecord, TakesTheUsualLines) {
    for (const std::string line :
         {"12:EV:GC:2S;upCardView", "7:EV:PM:1;downColorCardView;1;8", "9:EV:RP:", "10:EV:GE:",
          "0000000000008:EV:RM:0;numberCardView;3;2;xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx"}) {
        Store store;
        EXPECT_TRUE(readUsualRecord(store, line, colonBitsOf(line))) << line;
    }
}

} // namespace
} // namespace ruk
