#include "analysis/fields.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk {
namespace {

struct SplitCase {
    std::string line;
    std::vector<std::string> fields;
};

TEST(GetField, FourCallsOnATrimmedLine) {
    const SplitCase cases[] = {
        {"a:b:c:d:e", {"a", "b", "c", "d"}},
        {"a:b:c:d", {"a", "b", "c", "d"}},
        {"a:b:c", {"a", "b", "c", "c"}},
        {"a:b", {"a", "b", "b", "b"}},
        {"abc", {"abc", "abc", "abc", "abc"}},
        {"", {"", "", "", ""}},
        {"::", {"", "", "", ""}},
        {"1:X:PM:", {"1", "X", "PM", ""}},
    };
    for (const SplitCase& c : cases) {
        std::string owned = c.line;
        std::string_view view = c.line;
        for (const std::string& expected : c.fields) {
            EXPECT_EQ(GetField(owned), expected) << c.line;
            EXPECT_EQ(GetField(view), expected) << c.line;
        }
    }
}

// splitRecord takes the fields from colon marks found once; it must give what four GetField
// calls on the trimmed line give, for every shape of line.
TEST(SplitRecord, AgreesWithGetFieldOnTheTrimmedLine) {
    const std::string alphabet = ": aT";
    std::vector<std::string> lines = {""};
    for (std::size_t start = 0, length = 1; length <= 7; ++length) {
        const std::size_t stop = lines.size();
        for (std::size_t i = start; i < stop; ++i) {
            for (char c : alphabet) {
                lines.push_back(lines[i] + c);
            }
        }
        start = stop;
    }
    for (const std::string& line : lines) {
        const Record record = splitRecord(line, findColons(line));
        std::string_view source = trim(line);
        ASSERT_EQ(record.first, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(record.kind, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(record.code, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(record.data, GetField(source)) << '"' << line << '"';
    }
}

TEST(GetField, SourceWithoutColonIsLeftAsItWas) {
    std::string source = "no colon";
    EXPECT_EQ(GetField(source), "no colon");
    EXPECT_EQ(source, "no colon");
}

TEST(Trim, RemovesControlAndBlankBytesOnly) {
    EXPECT_EQ(trim(std::string_view(" \t\x01\0a b\r\n\x20", 9)), "a b");
    EXPECT_EQ(trim("\x7f"
                   "a"
                   "\xa0"),
              "\x7f"
              "a"
              "\xa0"); // DEL and 8-bit bytes stay
    EXPECT_EQ(trim("   "), "");
}

TEST(GetMossa, MoveCodes) {
    const std::pair<std::string, std::string> cases[] = {
        {"x;colorCardView;y;z", "CK"},
        {"x; upCardView ", "U"}, // the view name is trimmed
        {"x;UpCardView", "?"},   // case-sensitive
        {"", "?"},
        {"x;numberCardView", "NK"}, // no third and fourth sub-field needed
        {"x,colorCardView,y", "?"}, // commas do not separate
        {"x;downNumberCardView", "N"},
        {"x;downColorCardView", "C"},
        {"x;targetCardView;;;", "T"},
        {";colorCardView", "CK"},
        {"colorCardView", "?"}, // the view is the second sub-field, not the first
        {"x;;colorCardView", "?"},
    };
    for (const auto& [data, code] : cases) {
        EXPECT_EQ(getMossa(data), code) << data;
    }
}

// The hot path reads sub-fields without building the prepared text; it must agree with the
// literal "replace ';' by ':', append ':', call GetField" on every shape of data.
TEST(SubField, AgreesWithPreparedTextAndGetField) {
    const std::string alphabet = "a;; b";
    std::vector<std::string> data = {""};
    for (int length = 1; length <= 6; ++length) {
        std::vector<std::string> longer;
        for (const std::string& d : data) {
            if (d.size() + 1 == static_cast<std::size_t>(length)) {
                for (char c : alphabet) {
                    longer.push_back(d + c);
                }
            }
        }
        data.insert(data.end(), longer.begin(), longer.end());
    }
    for (const std::string& d : data) {
        std::string prepared = prepareSubFields(d);
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(subField(d, i), GetField(prepared)) << '"' << d << "\" sub-field " << i;
        }
    }
}

// getMossa and dealCardOf recognise the usual data without scanning all of it; on data built
// from view names, blanks and separators they must agree with the sub-fields read plainly.
TEST(SubField, MoveAndDealAgreeWithPlainSubFields) {
    const std::string tokens[] = {"upCardView", "numberCardView",   "targetCardView", " ", ";",
                                  "x",          "downColorCardView"};
    std::vector<std::string> data = {""};
    for (std::size_t start = 0, round = 0; round < 4; ++round) {
        const std::size_t stop = data.size();
        for (std::size_t i = start; i < stop; ++i) {
            for (const std::string& t : tokens) {
                data.push_back(data[i] + t);
            }
        }
        start = stop;
    }
    for (const std::string& d : data) {
        ASSERT_EQ(getMossa(d), getCardPos(subField(d, 1))) << '"' << d << '"';
        const DealCard deal = dealCardOf(d);
        ASSERT_EQ(deal.card, subField(d, 0)) << '"' << d << '"';
        ASSERT_EQ(deal.cell, dealCellOf(subField(d, 1))) << '"' << d << '"';
    }
}

TEST(DealCell, ExactUntrimmedMatch) {
    EXPECT_EQ(dealCellOf("downNumberCardView"), 0u);
    EXPECT_EQ(dealCellOf("downColorCardView"), 1u);
    EXPECT_EQ(dealCellOf("upCardView"), 2u);
    EXPECT_EQ(dealCellOf("targetCardView"), 3u);
    EXPECT_EQ(dealCellOf("numberCardView"), 4u);
    EXPECT_EQ(dealCellOf("colorCardView"), 5u);
    EXPECT_EQ(dealCellOf(" upCardView"), 6u);
    EXPECT_EQ(dealCellOf("upcardview"), 6u);
    EXPECT_EQ(dealCellOf(""), 6u);
}

} // namespace
} // namespace ruk
