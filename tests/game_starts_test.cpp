// Where the groups of games of a log begin, as the reading keeps them: the same however the bytes
// are cut and whichever way the bytes are marked, where a plain walk over the lines finds their
// games beginning, and the same when the logs are read side by side as when they are read one
// after the other.
#include "analysis/game_starts.h"
#include "analysis/log_file.h"
#include "analysis/log_reader.h"
#include "analysis/side_by_side.h"
#include "byte_class_paths.h"
#include "record_lines.h"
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

// Where each game begins, as a plain walk over the lines finds it.
struct Starts {
    struct Game {
        std::uint64_t offset;
        std::uint64_t line;
        bool hadTurn;
        std::uint32_t check;
        bool operator==(const Game&) const = default;
    };
    std::vector<Game> games;
    std::uint64_t lines = 0;
    bool operator==(const Starts&) const = default;
};

// What a LogStarts holds, to compare: its groups one after the other, and each game's bit.
struct Kept {
    struct Group {
        std::size_t first;
        std::size_t games;
        std::uint64_t offset;
        std::uint64_t line;
        std::uint64_t endOffset;
        std::uint64_t endLine;
        std::uint32_t check;
        bool operator==(const Group&) const = default;
    };
    std::vector<Group> groups;
    std::vector<bool> turns;
    std::uint64_t lines = 0;
    bool operator==(const Kept&) const = default;
};

Kept keptOf(const LogStarts& log) {
    Kept kept;
    for (std::size_t g = 0; g <= log.closedGames();) {
        const GameGroup group = log.group(g);
        EXPECT_EQ(group.first, g);
        kept.groups.push_back({group.first, group.games, group.offset, group.line, group.endOffset,
                               group.endLine, group.check});
        if (group.games == 0) {
            ADD_FAILURE() << "an empty group at game " << g;
            break;
        }
        g += group.games;
        for (std::size_t in = group.first; in < g; ++in) {
            EXPECT_EQ(log.group(in).first, group.first) << "game " << in;
        }
    }
    for (std::size_t g = 0; g <= log.closedGames(); ++g) {
        kept.turns.push_back(log.hadTurn(g));
    }
    kept.lines = log.lines();
    return kept;
}

// Whether what a log of `size` bytes kept says where its games begin as `plain` finds them: each
// group begins where its first game does and ends where the game after it begins, its check is
// that of its games' move lines, and it is short (at most groupGames games and, unless it is one
// game alone, each under groupBytes).
void expectSays(const Kept& kept, const Starts& plain, std::uint64_t size) {
    ASSERT_FALSE(kept.groups.empty());
    ASSERT_EQ(kept.turns.size(), plain.games.size());
    EXPECT_EQ(kept.lines, plain.lines);
    std::size_t next = 0;
    for (const Kept::Group& group : kept.groups) {
        EXPECT_EQ(group.first, next);
        next = group.first + group.games;
        ASSERT_LE(next, plain.games.size());
        const Starts::Game& first = plain.games[group.first];
        const bool last = next == plain.games.size();
        EXPECT_EQ(group.offset, first.offset) << "game " << group.first;
        EXPECT_EQ(group.line, first.line) << "game " << group.first;
        EXPECT_EQ(group.endOffset, last ? size : plain.games[next].offset) << group.first;
        EXPECT_EQ(group.endLine, last ? plain.lines + 1 : plain.games[next].line) << group.first;
        std::uint32_t check = groupCheckStart;
        for (std::size_t g = group.first; g < next; ++g) {
            check = groupCheck(check, plain.games[g].check);
            const std::uint64_t end = g + 1 < plain.games.size() ? plain.games[g + 1].offset : size;
            if (group.games > 1) {
                EXPECT_LT(end - plain.games[g].offset, LogStarts::groupBytes) << "game " << g;
            }
        }
        EXPECT_EQ(group.check, check) << "game " << group.first;
        EXPECT_LE(group.games, LogStarts::groupGames);
    }
    EXPECT_EQ(next, plain.games.size());
    for (std::size_t g = 0; g < plain.games.size(); ++g) {
        EXPECT_EQ(kept.turns[g], plain.games[g].hadTurn) << "game " << g;
    }
}

// The starts found plainly: the lines by the rules, one at a time (the n-th line ends at the
// n-th LF), each read by the rules as they are stated; a game ends where a line closes one.
Starts plainly(std::string_view bytes) {
    reference::Analysis a;
    a.moveTable.resize(1);
    a.logRole = "CK";
    Starts starts;
    starts.games.push_back({0, 1, false, 0});
    std::size_t at = 0;
    while (at < bytes.size() && bytes[at] != 26) {
        const std::size_t lf = bytes.find('\n', at);
        const std::size_t next = lf == std::string_view::npos ? bytes.size() : lf + 1;
        const std::vector<std::string> line = reference::linesOf(bytes.substr(at, next - at));
        ++starts.lines;
        const int games = a.gameCount;
        const bool pending = a.firstMovePending;
        const std::string moveLine = a.moveLine;
        reference::readLine(a, line.at(0));
        if (a.gameCount != games) {
            starts.games.back().hadTurn = !pending;
            starts.games.back().check = moveLineCheck(moveLine);
            starts.games.push_back({next, starts.lines + 1, false, 0});
        }
        at = next;
    }
    starts.games.back().hadTurn = !a.firstMovePending;
    starts.games.back().check = moveLineCheck(a.moveLine);
    return starts;
}

// The starts that LogReader keeps for `bytes`, fed in one piece or in pieces of 1 to 13 bytes,
// each a buffer of its own.
Kept kept(std::string_view bytes, bool whole, std::mt19937& random) {
    Store store;
    LogStarts starts;
    LogReader reader(store, "/logs/x_CK.log", &starts);
    starts.opened(true, bytes.size(), 0);
    std::string_view rest = bytes;
    while (!rest.empty()) {
        const std::size_t n =
            std::min<std::size_t>(whole ? rest.size() : 1 + random() % 13, rest.size());
        const auto piece = std::make_unique<char[]>(n);
        std::memcpy(piece.get(), rest.data(), n);
        if (!reader.feed(std::string_view(piece.get(), n))) {
            break;
        }
        rest.remove_prefix(n);
    }
    reader.finish();
    EXPECT_TRUE(starts.complete());
    EXPECT_EQ(starts.closedGames(), static_cast<std::size_t>(store.gameCount));
    return keptOf(starts);
}

// A log of the records of record_lines.h in a random order, many of them ends, with every kind of
// line end, stray CRs, bytes 26 inside lines, lines longer than a stretch and than a piece, and
// perhaps a byte 26 at the start of a line.
std::string randomLog(std::mt19937& random) {
    const std::vector<std::string> records = testing::recordLines();
    const char* const ends[] = {"\n", "\r\n", "\n", "\r\r\n"};
    std::string log;
    for (int i = 0; i < 400; ++i) {
        std::string line = random() % 4 == 0 ? "7:X:GE:" : records[random() % records.size()];
        switch (random() % 40) {
        case 0:
            line.insert(random() % (line.size() + 1), "\r");
            break;
        case 1:
            line.insert(random() % (line.size() + 1), "\x1a");
            break;
        case 2:
            line += std::string(5000 + random() % 70000, 'x');
            break;
        default:
            break;
        }
        log += line + ends[random() % 4];
    }
    if (random() % 3 == 0) {
        log.insert(log.rfind('\n', log.size() / 2) + 1, "\x1a");
    }
    if (random() % 2 == 0) {
        log += "8:X:PP:"; // a last line without a line end
    }
    return log;
}

std::string many(const std::string& lines, int times) {
    std::string out;
    for (int i = 0; i < times; ++i) {
        out += lines;
    }
    return out;
}

using GameStarts = testing::OnEveryPath;

TEST_P(GameStarts, WhereEachGameBeginsHoweverTheBytesAreCut) {
    const std::string fixed[] = {
        "",
        "1:X:GE:",
        "1:X:GE:\n",
        "1:X:PP:\n2:X:GE:\r\n3:X:RP:\n4:X:GM:\n5:X:GC:5;upCardView",
        "1:X:TF:NK:\n2:X:GE:\n\x1a"
        "3:X:GE:\n",
        "1:X:PM:q;upCardView\x1a:GE\n2:X:G\rE:\n\n",
        many("1:X:PP:\n2:X:GC:5C;colorCardView\n3:X:GE:\n", 300),
        many("1:X:GE:\n", 200) + many("1:X:PM:q;upCardView\n", 20000) + many("2:X:GM:\n", 70),
    };
    std::mt19937 random(7);
    for (const std::string& log : fixed) {
        const Starts expected = plainly(log);
        expectSays(kept(log, true, random), expected, log.size());
        expectSays(kept(log, false, random), expected, log.size());
    }
    for (int seed = 0; seed < 6; ++seed) {
        std::mt19937 logs(seed);
        const std::string log = randomLog(logs);
        const Starts expected = plainly(log);
        EXPECT_GT(expected.games.size(), 20u);
        const Kept whole = kept(log, true, random);
        expectSays(whole, expected, log.size());
        EXPECT_EQ(kept(log, false, random), whole) << "seed " << seed << ", in pieces";
    }
}

INSTANTIATE_TEST_SUITE_P(Paths, GameStarts, ::testing::ValuesIn(testing::pathsHere()),
                         testing::pathName);

// Keeping only some games keeps those, each a group by itself, and counts every game.
TEST(GameStarts, OnlySomeKept) {
    std::mt19937 random(3);
    const std::string log = randomLog(random);
    const Starts every = plainly(log);
    for (const std::size_t first : {std::size_t{0}, std::size_t{5}, every.games.size() - 2}) {
        Store store;
        LogStarts starts;
        starts.keepOnly(first, 2);
        LogReader reader(store, "/logs/x_CK.log", &starts);
        starts.opened(true, log.size(), 0);
        reader.feed(log);
        reader.finish();
        EXPECT_EQ(starts.closedGames(), every.games.size() - 1);
        for (std::size_t game = 0; game < every.games.size(); ++game) {
            EXPECT_EQ(starts.kept(game), game == first || game == first + 1) << game;
        }
        for (const std::size_t game : {first, first + 1}) {
            const GameGroup group = starts.group(game);
            const bool last = game + 1 == every.games.size();
            EXPECT_EQ(group.first, game);
            EXPECT_EQ(group.games, 1u);
            EXPECT_EQ(group.offset, every.games[game].offset) << game;
            EXPECT_EQ(group.line, every.games[game].line) << game;
            EXPECT_EQ(group.endOffset, last ? log.size() : every.games[game + 1].offset) << game;
            EXPECT_EQ(group.check, groupCheck(groupCheckStart, every.games[game].check)) << game;
            EXPECT_EQ(starts.hadTurn(game), every.games[game].hadTurn) << game;
        }
    }
}

TEST(GameStarts, SideBySideKeepsWhatOneAfterTheOtherKeeps) {
    testing::TempDir dir;
    std::mt19937 random(11);
    // Logs whose paths name a role are read ahead, the others in turn.
    std::vector<std::string> paths;
    for (const char* name : {"a_CK.log", "b_NK.log", "plain.log", "c_NK.log", "d_CK.log"}) {
        paths.push_back(dir.write(name, randomLog(random)));
    }

    RunStarts oneByOne;
    oneByOne.reset(paths.size());
    {
        Store store;
        ReadControl control;
        control.starts = &oneByOne;
        const auto buffer = std::make_unique<char[]>(readBufferSize);
        for (std::size_t i = 0; i < paths.size(); ++i) {
            bool sawLine = false;
            readLogFile(store, paths[i], std::span<char>(buffer.get(), readBufferSize), sawLine,
                        nullptr, nullptr, &control, i);
        }
    }
    RunStarts sideBySide;
    Store store;
    ReadControl control;
    control.starts = &sideBySide;
    readLogsSideBySide(store, paths, 4, &control);

    ASSERT_EQ(sideBySide.logs.size(), paths.size());
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const LogStarts& a = oneByOne.logs[i];
        const LogStarts& b = sideBySide.logs[i];
        EXPECT_EQ(keptOf(a), keptOf(b)) << paths[i];
        const std::string bytes = testing::readFile(paths[i]);
        expectSays(keptOf(a), plainly(bytes), bytes.size());
        EXPECT_EQ(b.path(), paths[i]);
        EXPECT_TRUE(b.regular() && b.complete());
        EXPECT_EQ(b.size(), testing::readFile(paths[i]).size());
        EXPECT_EQ(b.modified(), a.modified());
    }
    EXPECT_EQ(sideBySide.logs.back().closedGames(), static_cast<std::size_t>(store.gameCount));
}

} // namespace
} // namespace ruk
