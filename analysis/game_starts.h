// Where the games of each log begin: kept while the logs are read, when the caller of the run
// asks for it (ReadControl::starts), so that a game's records can be read again later without
// reading the log from its start (analysis/game_records.h).
//
// Not every game's start is kept: the games of a log are taken in groups of consecutive games, at
// most groupGames of them and, unless a group is one game alone, fewer than 2 * groupBytes bytes,
// and only where each group begins is kept, with a check of its games' move lines. What each game
// itself keeps is one bit, whether it had a turn record. A game is read again from the start of
// its group, passing over the games before it in the group by the reading's own rules, so that
// reading one game again costs at most a group's bytes more, and what is kept costs well under a
// byte a game (16 bytes a game, as keeping every start would, is a tenth of the report's bytes).
#pragma once

#include "analysis/growing_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruk {

// A check of a move line's bytes. Never throws.
std::uint32_t moveLineCheck(std::string_view moveLine) noexcept;

// The check of a group's move lines: `check` (groupCheckStart before the group's first game)
// with the next game's move line, whose moveLineCheck is `game`, folded in. Never throws.
constexpr std::uint32_t groupCheckStart = 0x811c9dc5u;
constexpr std::uint32_t groupCheck(std::uint32_t check, std::uint32_t game) noexcept {
    return (check ^ game) * 0x01000193u + (game >> 16);
}

// A group of consecutive games of a log and what tells them again: where its first game begins
// (its byte offset and the number of its first line, from 1), where the game after the group
// begins (or, for the group of the log's last part, the log's size and its number of lines + 1),
// and the check of its games' move lines, groupCheck folded over them in order. A game begins on
// the line after the end record that closed the game before it, or on the log's first line.
struct GameGroup {
    std::size_t first = 0; // its first game, from 0
    std::size_t games = 0;
    std::uint64_t offset = 0;
    std::uint64_t line = 0;
    std::uint64_t endOffset = 0;
    std::uint64_t endLine = 0;
    std::uint32_t check = 0;
};

// Where each group of games of one log begins, whether each game had a turn record, and the file
// as it was when it was read.
class LogStarts {
public:
    // A group has at most this many games; one of more games has fewer than twice this many bytes:
    // a game of at least groupBytes is a group by itself (so that reading a game again never passes
    // over a long one).
    static constexpr std::size_t groupGames = 64;
    static constexpr std::uint64_t groupBytes = 64 * 1024;
    // Offsets and line numbers fit in 48 bits: logs of up to 256 TiB.
    static constexpr std::uint64_t limit = std::uint64_t{1} << 48;

    // The log's path, as the run was given it.
    const std::string& path() const noexcept { return path_; }
    // Whether the log was a regular file (a pipe or a device cannot be read again).
    bool regular() const noexcept { return regular_; }
    // Its size and when it was last written, as the system gave them on opening it for the run
    // (platform::InputFile::knownSize and modified).
    std::uint64_t size() const noexcept { return size_; }
    std::int64_t modified() const noexcept { return modified_; }
    // Whether the run read the log to its end.
    bool complete() const noexcept { return complete_; }
    // The lines the run read (up to a byte 26 at the start of a line, which ends a log).
    std::uint64_t lines() const noexcept { return lines_; }

    // The games the log closed (its end records); 0 before it was read. Game closedGames() is the
    // part after the log's last end record (an unclosed game, which may have no line).
    std::size_t closedGames() const noexcept { return closed_; }
    // Whether game `game` can be read again: every game's, unless the run was asked to keep only
    // some (RunStarts::keepOnly).
    bool kept(std::size_t game) const noexcept { return keeps(game) && game <= closed_; }
    // Game `game` <= closedGames() had a turn record, the first of which decided its first
    // player. Known once the game has ended. Never throws.
    bool hadTurn(std::size_t game) const noexcept {
        return (turns_[game / 64] >> (game % 64) & 1) != 0;
    }
    // The group of game `game` (kept()), which the log ended (complete()). O(log groups).
    GameGroup group(std::size_t game) const noexcept;
    // The bytes that what is kept takes. Never throws.
    std::size_t keptBytes() const noexcept;

    // Before the reading: only games `first` .. `first` + `games` - 1 may be read again (every
    // game by default), each a group by itself. Never throws.
    void keepOnly(std::size_t first, std::size_t games) noexcept {
        firstKept_ = first;
        keptGames_ = games;
    }

    // Kept by the reading (LogReader, readLogFile), in this order:
    // The log `path` begins: game 0 at its first line. Throws std::bad_alloc.
    void begin(std::string_view path);
    // The file opened for it. Never throws.
    void opened(bool regular, std::uint64_t size, std::int64_t modified) noexcept;
    // An end record closed the game in progress, whose first turn record decided its first
    // player when `hadTurn`, and whose move line is `moveLine`; the next game begins at byte
    // `offset`, on line `line`. Throws std::bad_alloc, or std::length_error past `limit`.
    void gameClosed(bool hadTurn, std::string_view moveLine, std::uint64_t offset,
                    std::uint64_t line);
    // The log ended after `lines` lines; the part after its last end record had a turn record
    // when `hadTurn`, and the move line `moveLine`. Throws std::bad_alloc.
    void ended(bool hadTurn, std::string_view moveLine, std::uint64_t lines);

private:
    // Where a group begins, in 24 bytes: the offset and the line in 48 bits each, the check of
    // its games in the 16 bits above each, and its first game. The check is set when the group
    // is done. A start past the last game kept (keepOnly) only tells where the last one ends.
    struct GroupStart {
        std::uint64_t offset;
        std::uint64_t line;
        std::uint64_t game;
    };
    static constexpr std::uint64_t lowBits = limit - 1;

    bool keeps(std::size_t game) const noexcept {
        return game >= firstKept_ && game - firstKept_ < keptGames_;
    }
    void setTurn(std::size_t game, bool hadTurn);
    // Game closed_, which began at gameOffset_, has ended at `offset` with a move line of check
    // `check`: folded into its group, which it begins when it is long.
    void gameDone(std::uint32_t check, std::uint64_t offset);
    // The group in progress is done; the next begins with game `game` at `offset`, `line`.
    void startGroup(std::size_t game, std::uint64_t offset, std::uint64_t line);
    void groupDone() noexcept;

    std::string path_;
    bool regular_ = false;
    bool complete_ = false;
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;

    std::uint64_t lines_ = 0;
    std::size_t closed_ = 0;
    std::size_t firstKept_ = 0;
    std::size_t keptGames_ = ~std::size_t{0};
    GrowingArray<GroupStart> groups_;
    GrowingArray<std::uint64_t> turns_; // bit g % 64 of word g / 64: game g had a turn record
    // While the log is read: where the game in progress began, and the check of its group so far.
    std::uint64_t gameOffset_ = 0;
    std::uint64_t gameLine_ = 1;
    std::uint32_t check_ = groupCheckStart;
};

// Where the games of every log of a run begin, the logs in the run's order.
struct RunStarts {
    std::vector<LogStarts> logs;

    // Games `first` .. `first` + `games` - 1 only may be read again, in every log, for a caller
    // that reads only some games again. Every game by default. Call it before the run.
    void keepOnly(std::size_t first, std::size_t games) noexcept {
        firstKept = first;
        keptGames = games;
    }
    std::size_t firstKept = 0;
    std::size_t keptGames = ~std::size_t{0};

    // Room for `logs` logs, each not yet read (the run does this before it reads any). Throws
    // std::bad_alloc.
    void reset(std::size_t logs);
};

} // namespace ruk
