#include "analysis/line_splitter.h"
#include "analysis/log_reader.h"
#include "analysis/run.h"
#include "byte_class_paths.h"
#include "reference.h"
#include "temp_dir.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace ruk {
namespace {

using namespace std::string_literals;

using testing::OnEveryPath;

// The lines of `chunks`, fed one after the other, each told where the line after it begins: the
// n-th line handed out by feed just after the n-th LF of the input, the last one handed out by
// finish nowhere.
std::vector<std::string>
splitTellingWhereTheNextBegins(const std::vector<std::string_view>& chunks) {
    std::string all;
    for (std::string_view chunk : chunks) {
        all += chunk;
    }
    LineSplitter splitter;
    std::vector<std::string> lines;
    std::size_t fed = 0;
    const char* chunkStart = nullptr;
    std::size_t lf = 0; // the LF after the line before
    bool finishing = false;
    const auto add = [&](std::string_view line, std::uint64_t colonBits, const char* next) {
        EXPECT_EQ(colonBits, colonBitsOf(line)) << line;
        lines.emplace_back(line);
        if (finishing) {
            EXPECT_EQ(next, nullptr) << "the last line, with no line end";
            return;
        }
        lf = all.find('\n', lf);
        ASSERT_NE(next, nullptr);
        EXPECT_EQ(fed + static_cast<std::size_t>(next - chunkStart), lf + 1)
            << "line " << lines.size();
        ++lf;
    };
    for (std::string_view chunk : chunks) {
        chunkStart = chunk.data();
        const bool more = splitter.feed(chunk, add);
        fed += chunk.size();
        if (!more) {
            break;
        }
    }
    finishing = true;
    splitter.finish(add);
    return lines;
}

// The lines of `chunks`, fed one after the other; the same when they are told where the next
// begins.
std::vector<std::string> split(const std::vector<std::string_view>& chunks) {
    LineSplitter splitter;
    std::vector<std::string> lines;
    const auto add = [&](std::string_view line, std::uint64_t colonBits) {
        // The colons handed out with a line are the ones a plain search finds.
        EXPECT_EQ(colonBits, colonBitsOf(line)) << line;
        lines.emplace_back(line);
    };
    // After each piece, the last line kept is the last one handed out.
    const auto lastIsKept = [&] {
        EXPECT_EQ(splitter.handedOut(), !lines.empty());
        EXPECT_EQ(splitter.lastLine(), lines.empty() ? "" : lines.back());
    };
    for (std::string_view chunk : chunks) {
        const bool more = splitter.feed(chunk, add);
        lastIsKept();
        if (!more) {
            break;
        }
    }
    splitter.finish(add);
    lastIsKept();
    EXPECT_EQ(splitTellingWhereTheNextBegins(chunks), lines);
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
};

const LineCase lineCases[] = {
    {"empty file", "", {}},
    {"LF", "a\nb\n", {"a", "b"}},
    {"CR LF", "a\r\nb\r\n", {"a", "b"}},
    {"no final line end", "a\nb", {"a", "b"}},
    {"final CR LF adds no line", "a\r\n", {"a"}},
    {"empty lines", "\n\r\n\n", {"", "", ""}},
    {"lone CR is dropped", "ab\rcd\r\n", {"abcd"}},
    {"CR CR LF", "a\r\r\nb", {"a", "b"}},
    {"lone CR at the end", "ab\r", {"ab"}},
    {"only a CR", "\r", {""}},
    {"byte 26 at the start ends the file",
     "a\n\x1a"
     "b\nc\n",
     {"a"}},
    {"byte 26 first in the file",
     "\x1a"
     "a\n",
     {}},
    {"byte 26 inside a line ends its text",
     "ab\x1a"
     "cd\r\nef\n",
     {"ab", "ef"}},
    {"byte 26 inside the last line",
     "ab\x1a"
     "cd",
     {"ab"}},
    {"CR before byte 26",
     "a\r\x1a"
     "b\nc",
     {"a", "c"}},
    {"NUL bytes are text", "a\0b\n"s, {"a\0b"s}},
    // The input is marked 4096 bytes at a time: here the second stretch begins with the empty line.
    {"an empty line first among lines ending in CR LF",
     [] {
         std::string bytes;
         for (int i = 0; i < 64; ++i) {
             bytes += std::string(62, 'a') + "\r\n";
         }
         return bytes + "\n" + "x\r\n" + "y\r\n";
     }(),
     [] {
         std::vector<std::string> lines(64, std::string(62, 'a'));
         lines.insert(lines.end(), {"", "x", "y"});
         return lines;
     }()},
};

// The splitter marks its input with the byte-class path in use: every test of the line rules
// runs over each path this processor can run.
using LineRules = OnEveryPath;

TEST_P(LineRules, WholeInput) {
    for (const LineCase& c : lineCases) {
        EXPECT_EQ(split({c.bytes}), c.lines) << c.name;
    }
}

// The same lines however the input is cut into reads: in two at every point, and byte by byte.
TEST_P(LineRules, AnyCutGivesTheSameLines) {
    for (const LineCase& c : lineCases) {
        const std::string_view all = c.bytes;
        for (std::size_t cut = 0; cut <= all.size(); ++cut) {
            EXPECT_EQ(split({all.substr(0, cut), all.substr(cut)}), c.lines)
                << c.name << ", cut at " << cut;
        }
        std::vector<std::string_view> bytes;
        for (std::size_t i = 0; i < all.size(); ++i) {
            bytes.push_back(all.substr(i, 1));
        }
        EXPECT_EQ(split(bytes), c.lines) << c.name << ", byte by byte";
    }
}

TEST_P(LineRules, RandomInputMatchesTheRulesReadPlainly) {
    std::mt19937 random(20261215);
    const char alphabet[] = {'a', 'a', 'a', ':', ' ', '\r', '\n', '\n', 26};
    for (int round = 0; round < 3000; ++round) {
        std::string bytes(random() % 400, ' ');
        for (char& c : bytes) {
            c = alphabet[random() % sizeof alphabet];
            if (random() % 4 != 0 && c == 26) {
                c = 'b'; // keep most inputs going past their first few lines
            }
        }
        const std::size_t cut = bytes.empty() ? 0 : random() % bytes.size();
        const std::string_view all = bytes;
        ASSERT_EQ(split({all.substr(0, cut), all.substr(cut)}), reference::linesOf(all))
            << "round " << round;
    }
}

// Long inputs of lines from empty to a few hundred bytes, mostly records and sometimes with a
// stray CR or a byte 26: the splitter marks its input in stretches and reads a line's bytes
// from 64-bit windows, so lines of 63, 64 and 65 bytes and lines across a stretch's end must
// come out as the rules say, however the input is cut. The lines of an input end all in CR LF,
// all in LF, or either way at random: a stretch whose lines all end alike is handed out a
// shorter way, which a byte 26 right before a LF, or at a line's start, must not fool.
TEST_P(LineRules, LongRandomInputMatchesTheRulesReadPlainly) {
    std::mt19937 random(4096);
    const char alphabet[] = {'a', 'b', ':', ':', ' ', ';'};
    for (int round = 0; round < 90; ++round) {
        const int ends = round % 3; // 0: CR LF, 1: LF, 2: either
        std::string bytes;
        while (bytes.size() < 20000) {
            const unsigned odd = random() % 400;
            if (odd == 25) {
                bytes += '\x1a'; // at a line's start: the input ends here
            }
            const std::size_t length = random() % 4 == 0 ? 60 + random() % 8 : random() % 300;
            for (std::size_t i = 0; i < length; ++i) {
                bytes += alphabet[random() % sizeof alphabet];
            }
            if (odd < 10 && !bytes.empty()) {
                bytes[bytes.size() - 1 - random() % std::min<std::size_t>(bytes.size(), 50)] = '\r';
            } else if (odd < 20) {
                bytes += '\x1a';
            } else if (odd < 25) {
                bytes += "\x1a\n"; // in place of the CR of a CR LF
                continue;
            }
            bytes += ends == 0 || (ends == 2 && random() % 2 == 0) ? "\r\n" : "\n";
        }
        std::vector<std::string_view> chunks;
        for (std::string_view rest = bytes; !rest.empty();) {
            const std::size_t n = std::min<std::size_t>(rest.size(), 1 + random() % 9000);
            chunks.push_back(rest.substr(0, n));
            rest.remove_prefix(n);
        }
        ASSERT_EQ(split(chunks), reference::linesOf(bytes)) << "round " << round;
    }
}

// A chunk that begins with an empty line, the other lines ending in CR LF: nothing before the
// chunk is read (each chunk is a buffer of its own here, whose edges the sanitizer watches).
TEST_P(LineRules, ChunkBeginningWithAnEmptyLine) {
    const auto buffer = [](std::string_view text) {
        auto bytes = std::make_unique<char[]>(text.size());
        std::memcpy(bytes.get(), text.data(), text.size());
        return bytes;
    };
    const std::string_view first = "a\r\n";
    const std::string_view second = "\nx\r\ny\r\n";
    const auto one = buffer(first);
    const auto two = buffer(second);
    EXPECT_EQ(split({{one.get(), first.size()}, {two.get(), second.size()}}),
              (std::vector<std::string>{"a", "", "x", "y"}));
}

// The bytes' marks, whichever path makes them: the same bits as a plain look at each byte, for
// every size of input.
using ByteClasses = OnEveryPath;

TEST_P(ByteClasses, MarkTheBytesThatShapeALine) {
    std::mt19937 random(26);
    const char alphabet[] = {'a', ':', '\n', '\r', 26, ';', '\0', '\xff'};
    for (std::size_t size = 0; size < 300; ++size) {
        std::string bytes(size, ' ');
        for (char& c : bytes) {
            c = alphabet[random() % sizeof alphabet];
        }
        constexpr std::size_t words = 300 / 64 + 2;
        std::uint64_t expected[3][words] = {};
        for (std::size_t i = 0; i < size; ++i) {
            const std::uint64_t bit = std::uint64_t{1} << (i % 64);
            expected[0][i / 64] |= bytes[i] == '\n' ? bit : 0;
            expected[1][i / 64] |= bytes[i] == ':' ? bit : 0;
            expected[2][i / 64] |= bytes[i] == '\r' || bytes[i] == 26 ? bit : 0;
        }
        std::uint64_t got[3][words];
        std::memset(got, 0xa5, sizeof got);
        // Each array gets ceil(size / 64) words and one of zeros.
        classifyBytes(bytes.data(), size, {got[0], got[1], got[2]});
        for (int k = 0; k < 3; ++k) {
            for (std::size_t w = 0; w <= (size + 63) / 64; ++w) {
                ASSERT_EQ(got[k][w], expected[k][w]) << size << " bytes, word " << w;
            }
        }
        // The path's own words, which it leaves for the bytes after them.
        std::memset(got, 0xa5, sizeof got);
        ASSERT_EQ(GetParam()->markWords(bytes.data(), size, {got[0], got[1], got[2]}), size / 64);
        for (int k = 0; k < 3; ++k) {
            for (std::size_t w = 0; w < size / 64; ++w) {
                ASSERT_EQ(got[k][w], expected[k][w]) << size << " bytes, word " << w;
            }
            ASSERT_EQ(got[k][size / 64], 0xa5a5a5a5a5a5a5a5u) << size << " bytes, past the words";
        }
    }
}

TEST(ByteClassPaths, TheWidestThatRunsHereIsChosen) {
    const ByteClassPath* widest = nullptr;
    for (const ByteClassPath& path : byteClassPaths()) {
        if (path.runsHere()) {
            widest = &path;
        }
    }
    EXPECT_EQ(&byteClassPath(), widest);
    EXPECT_STREQ(byteClassPaths().front().name, "OneByOne");
}

TEST(LineSplitter, KeepsTheLastLineHandedOut) {
    LineSplitter splitter;
    const auto ignore = [](std::string_view, std::uint64_t) {};
    splitter.feed("one\r\ntw", ignore);
    EXPECT_EQ(splitter.lastLine(), "one");
    splitter.feed("o\r\nthr", ignore);
    EXPECT_EQ(splitter.lastLine(), "two");
    splitter.finish(ignore);
    EXPECT_EQ(splitter.lastLine(), "thr");
}

// Through the real file reading: lines far longer than the read buffer, and lines that straddle
// its boundaries, give the same store as the bytes fed in one piece.
TEST_P(LineRules, FileReadingMatchesFeedingTheBytes) {
    std::string log = "1:TF:CK:\r\n";
    for (int game = 0; game < 3000; ++game) {
        log += "2:EV:GC:" + std::to_string(game) + ";upCardView\r\n";
        log += "3:EV:PM:x;colorCardView;" + std::string(static_cast<std::size_t>(game % 97), 'y') +
               "\r\n4:EV:RP:\r\n";
        log += "5:EV:GE:\n";
    }
    log += "6:" + std::string(700000, 'z') + ":RM:q;targetCardView\r\n7:EV:GE:";

    testing::TempDir dir;
    const std::string path = dir.write("long.log", log);
    Store fromFile;
    readLogs(fromFile, {path});

    Store fed;
    LogReader reader(fed, path);
    reader.feed(log);
    reader.finish();

    EXPECT_EQ(fromFile.gameCount, 3001);
    EXPECT_EQ(fromFile, fed);
    EXPECT_EQ(fromFile.moveTable.cell(3000, 0), "T");
    EXPECT_EQ(fromFile.codeField, "GE");
    EXPECT_EQ(fromFile.firstField, "7");
}

INSTANTIATE_TEST_SUITE_P(Paths, LineRules, ::testing::ValuesIn(testing::pathsHere()),
                         testing::pathName);
INSTANTIATE_TEST_SUITE_P(Paths, ByteClasses, ::testing::ValuesIn(testing::pathsHere()),
                         testing::pathName);

} // namespace
} // namespace ruk
