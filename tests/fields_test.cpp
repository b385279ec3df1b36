#include "analysis/card_views.h"
#include "analysis/fields.h"
#include "analysis/line_splitter.h"
#include "analysis/parser.h"
#include "analysis/sub_fields.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk {
namespace {

// Every text of up to `length` bytes over `alphabet`, the empty one first.
std::vector<std::string> allTexts(std::string_view alphabet, std::size_t length) {
    std::vector<std::string> texts = {""};
    for (std::size_t start = 0, n = 1; n <= length; ++n) {
        const std::size_t stop = texts.size();
        for (std::size_t i = start; i < stop; ++i) {
            for (char c : alphabet) {
                texts.push_back(texts[i] + c);
            }
        }
        start = stop;
    }
    return texts;
}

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
        std::string_view source = c.line;
        for (const std::string& expected : c.fields) {
            EXPECT_EQ(GetField(source), expected) << c.line;
        }
    }
    std::string_view noColon = "no colon";
    EXPECT_EQ(GetField(noColon), "no colon");
    EXPECT_EQ(noColon, "no colon"); // left as it was
}

// splitRecord takes the fields from the colon marks of the line splitter; it must give what four
// GetField calls on the trimmed line give (fieldsOf), for every shape of line, and for lines
// whose colons lie on either side of the 61st and the 64th byte, where the marks end, and of the
// 72nd, up to which a fourth colon is looked for in the line's last eight bytes.
TEST(SplitRecord, AgreesWithGetFieldOnTheTrimmedLine) {
    std::vector<std::string> lines = allTexts(": aT", 9);
    for (std::size_t at = 52; at < 80; ++at) {
        for (const std::string_view tail : {"", ":", "::", " ", ": ", "x:y:z", "x "}) {
            std::string line = std::string(at, 'a') + std::string(tail);
            for (const std::size_t colon : {std::size_t{1}, std::size_t{3}, at - 2, at - 1}) {
                line[colon] = ':';
                lines.push_back(line);
            }
        }
    }
    for (const std::string& line : lines) {
        const Record fast = splitRecord(line, colonBitsOf(line));
        const Record plain = fieldsOf(line);
        std::string_view source = trim(line);
        ASSERT_EQ(plain.first, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(plain.kind, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(plain.code, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(plain.data, GetField(source)) << '"' << line << '"';
        ASSERT_EQ(fast.first, plain.first) << '"' << line << '"';
        ASSERT_EQ(fast.kind, plain.kind) << '"' << line << '"';
        ASSERT_EQ(fast.code, plain.code) << '"' << line << '"';
        ASSERT_EQ(fast.data, plain.data) << '"' << line << '"';
    }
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
        {"x;upCardViewX", "?"},
        {"x;upCardView:y", "U"}, // ':' separates like ';' (no data field holds one)
    };
    for (const auto& [data, code] : cases) {
        EXPECT_EQ(getMossa(data), code) << data;
    }
}

// Reading prepared data in place must give, call after call, what GetField gives on the text
// that replacing ';' by ':' and appending ':' builds.
TEST(SubFields, AgreeWithThePreparedText) {
    for (const std::string& data : allTexts("a;: b", 6)) {
        SubFields fast = prepareSubFields(data);
        std::string prepared = reference::prepareSubFields(data);
        for (int i = 0; i < 8; ++i) {
            ASSERT_EQ(GetField(fast), reference::GetField(prepared))
                << '"' << data << "\" sub-field " << i;
        }
    }
}

// getMossa recognises the usual data without reading all of it, and buildmano files a card by
// an exact view name; on data built from view names, blanks and separators both must agree with
// the rules read plainly.
TEST(SubFields, MovesAndDealsAgreeWithTheRules) {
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
    // Every view name with one of its bytes changed, as a move's or a deal's view: a name is
    // compared in pieces, and a change in any piece must be seen.
    for (const std::string_view name : {"downNumberCardView", "downColorCardView", "upCardView",
                                        "targetCardView", "numberCardView", "colorCardView"}) {
        for (std::size_t i = 0; i < name.size(); ++i) {
            std::string changed(name);
            changed[i] = static_cast<char>(changed[i] ^ 0x20);
            data.push_back("7;" + changed + ";1;6");
            data.push_back("10C;" + changed);
        }
    }
    for (const std::string& d : data) {
        ASSERT_EQ(getMossa(d), reference::getMossa(d)) << '"' << d << '"';
        Store store;
        buildmano(store, d);
        const reference::Deal deal = reference::buildmano(d);
        ASSERT_EQ(store.dealTable.cell(0, deal.cell), deal.card) << '"' << d << '"';
    }
}

TEST(DealCell, ExactUntrimmedMatch) {
    EXPECT_EQ(dealCellOf("downNumberCardView"), downNumberCell);
    EXPECT_EQ(dealCellOf("downColorCardView"), downColorCell);
    EXPECT_EQ(dealCellOf("upCardView"), upCell);
    EXPECT_EQ(dealCellOf("targetCardView"), targetCell);
    EXPECT_EQ(dealCellOf("numberCardView"), numberCell);
    EXPECT_EQ(dealCellOf("colorCardView"), colorCell);
    EXPECT_EQ(dealCellOf(" upCardView"), firstPlayerCell);
    EXPECT_EQ(dealCellOf("upcardview"), firstPlayerCell);
    EXPECT_EQ(dealCellOf(""), firstPlayerCell);
}

// The view that the next sub-field names exactly, found where it starts: the view that GetField
// and the plain comparison of viewNamed find, or none where they find none.
TEST(NextViewExactly, AgreesWithTheNextSubField) {
    std::vector<std::string> texts = {"",
                                      ";",
                                      "upCardView",
                                      "upCardView;",
                                      "upCardView:x",
                                      "upCardViewX",
                                      " upCardView",
                                      "upCardView ",
                                      "upCardVie"};
    for (const View& view : views) {
        for (const std::string_view after : {"", ";", ":", ";1;2", " ", "x", "View"}) {
            texts.push_back(std::string(view.name) + std::string(after));
            for (std::size_t i = 0; i < view.name.size(); ++i) {
                std::string changed = std::string(view.name) + std::string(after);
                changed[i] = static_cast<char>(changed[i] ^ 0x20);
                texts.push_back(changed);
                texts.push_back(std::string(view.name.substr(0, i)) + std::string(after));
            }
        }
    }
    for (const std::string& text : texts) {
        const SubFields exactly = prepareSubFields(text);
        SubFields plainly = prepareSubFields(text);
        ASSERT_EQ(nextViewExactly(exactly), viewNamed(GetField(plainly))) << '"' << text << '"';
    }
}

// Every text of two bytes, and a few others: the code found in one look-up is the one that
// comparing with each code in turn finds.
TEST(CodeOf, AgreesWithComparingEachCode) {
    std::vector<std::string> texts = {"", "P", "PMX", " PM", "GE "};
    for (int a = 0; a < 256; ++a) {
        for (int b = 0; b < 256; ++b) {
            texts.push_back({static_cast<char>(a), static_cast<char>(b)});
        }
    }
    int found = 0;
    for (const std::string& text : texts) {
        const Code& fast = codeOf(text);
        const Code& plain = codeOfPlainly(text);
        ASSERT_EQ(fast.event, plain.event) << '"' << text << '"';
        ASSERT_EQ(fast.own, plain.own) << '"' << text << '"';
        found += fast.event != Event::none ? 1 : 0;
    }
    EXPECT_EQ(found, 8);
}

} // namespace
} // namespace ruk
