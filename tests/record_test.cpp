// Each record read through the program's line loop leaves the store as the rules read plainly
// (tests/reference.h) leave it: lines of every usual shape and of every near miss, in a few
// states of the store that the records react to differently.
#include "analysis/log_reader.h"
#include "byte_class_paths.h"
#include "record_lines.h"
#include "reference.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ruk {
namespace {

struct State {
    const char* name;
    const char* path;
    std::vector<std::string> before; // lines read before the record under test
};

const State states[] = {
    {"fresh CK log", "/a_CK.log", {}},
    {"NK log, rows written, first move open",
     "/b_NK.log",
     {"1:EV:GC:5H;upCardView", "2:EV:PM:1;colorCardView;1;2",
      "3:EV:GE:", "4:EV:GC:LONGCARD;targetCardView", "5:EV:GC:9S;upCardView"}},
    {"role record ck, first move decided",
     "/a_CK.log",
     {"0:TF:ck:", "1:EV:GC:7D;colorCardView", "2:EV:RP:", "3:EV:GC:10C;numberCardView"}},
};

// The lines of one log as its bytes, each ended by LF.
std::string bytesOf(const std::vector<std::string>& lines) {
    std::string bytes;
    for (const std::string& line : lines) {
        bytes += line;
        bytes += '\n';
    }
    return bytes;
}

using Records = testing::OnEveryPath;

TEST_P(Records, ReadAsTheRulesSay) {
    for (const State& state : states) {
        for (const std::string& line : testing::recordLines()) {
            // The record last, and then closed by an end record, so that its moves are filed.
            for (const bool closed : {false, true}) {
                std::vector<std::string> lines = state.before;
                lines.push_back(line);
                if (closed) {
                    lines.push_back("9:EV:GE:");
                }
                Store store;
                LogReader reader(store, state.path);
                reader.feed(bytesOf(lines));
                reader.finish();
                reference::Analysis expected;
                reference::readLog(expected, state.path, lines);
                ASSERT_EQ(reference::differenceFrom(store, expected), "")
                    << '"' << line << "\" in the state " << state.name
                    << (closed ? ", then closed" : "");
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, Records, ::testing::ValuesIn(testing::pathsHere()),
                         testing::pathName);

} // namespace
} // namespace ruk
