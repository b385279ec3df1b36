// Where each game of each log begins: kept while the logs are read, when the caller of the run
// asks for it (ReadControl::starts), so that a game's records can be read again later without
// reading the log from its start (analysis/game_records.h).
#pragma once

#include "analysis/growing_array.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruk {

// A check of a move line's bytes, kept with each game to tell whether the game's records read
// again still make the move line they made. Never throws.
std::uint32_t moveLineCheck(std::string_view moveLine) noexcept;

// Where one game of a log begins, and what tells it again, in 16 bytes: the byte offset and the
// number of its first line, whether it had a turn record, and the check of its move line. A
// game begins on the line after the end record that closed the game before it, or on the log's
// first line.
class GameStart {
public:
    // Offsets and line numbers fit in 47 bits: logs of up to 128 TiB.
    static constexpr std::uint64_t limit = std::uint64_t{1} << 47;

    // Left unset: an array of them is not written before it is filled.
    GameStart() = default;
    // `offset` and `line` below `limit`.
    GameStart(std::uint64_t offset, std::uint64_t line) noexcept : offset_(offset), line_(line) {}

    // The byte offset in the log of the game's first line.
    std::uint64_t offset() const noexcept { return offset_ & lowBits; }
    // The number of its first line, from 1.
    std::uint64_t line() const noexcept { return line_ & (lowBits >> 1); }
    // Whether the game had a turn record, the first of which decided its first player. Known once
    // the game has ended.
    bool hadTurn() const noexcept { return (line_ >> 47 & 1) != 0; }
    // moveLineCheck of the game's move line. Known once the game has ended.
    std::uint32_t check() const noexcept {
        return static_cast<std::uint32_t>(offset_ >> 48 | (line_ >> 48) << 16);
    }

    // Sets what is known once the game has ended.
    void ended(bool hadTurn, std::uint32_t check) noexcept {
        offset_ = offset() | static_cast<std::uint64_t>(check & 0xffff) << 48;
        line_ = line() | static_cast<std::uint64_t>(hadTurn) << 47 |
                static_cast<std::uint64_t>(check >> 16) << 48;
    }

private:
    static constexpr std::uint64_t lowBits = (std::uint64_t{1} << 48) - 1;
    std::uint64_t offset_; // bits 0 to 47 the offset, 48 to 63 the check's low half
    std::uint64_t line_;   // bits 0 to 46 the line, 47 hadTurn, 48 to 63 the check's high half
};
static_assert(sizeof(GameStart) == 16);

// Where each game of one log begins, and the file as it was when it was read.
class LogStarts {
public:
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

    // The games the log closed (its end records); 0 before it was read.
    std::size_t closedGames() const noexcept { return closed_; }
    // Whether the start of game `game` was kept: that of every game, unless the run was asked to
    // keep only some (RunStarts::keepOnly).
    bool kept(std::size_t game) const noexcept { return keeps(game) && game <= closed_; }
    // Game `game` <= closedGames(), kept(): from 0, a game that an end record closed;
    // closedGames() is the part after the log's last end record (an unclosed game, which may have
    // no line).
    GameStart game(std::size_t game) const noexcept { return games_[game - firstKept_]; }

    // Before the reading: keep the starts of games `first` .. `first` + `games` - 1 only (of
    // every game by default). Never throws.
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
    // `offset`, on line `line`. Throws std::bad_alloc, or std::length_error past GameStart::limit.
    void gameClosed(bool hadTurn, std::string_view moveLine, std::uint64_t offset,
                    std::uint64_t line);
    // The log ended after `lines` lines; the part after its last end record had a turn record
    // when `hadTurn`, and the move line `moveLine`. Never throws.
    void ended(bool hadTurn, std::string_view moveLine, std::uint64_t lines) noexcept;

private:
    std::string path_;
    bool regular_ = false;
    bool complete_ = false;
    std::uint64_t size_ = 0;
    std::int64_t modified_ = 0;
    bool keeps(std::size_t game) const noexcept {
        return game >= firstKept_ && game - firstKept_ < keptGames_;
    }

    std::uint64_t lines_ = 0;
    std::size_t closed_ = 0;
    std::size_t firstKept_ = 0;
    std::size_t keptGames_ = ~std::size_t{0};
    GrowingArray<GameStart> games_; // from game firstKept_ on
};

// Where the games of every log of a run begin, the logs in the run's order.
struct RunStarts {
    std::vector<LogStarts> logs;

    // The starts of games `first` .. `first` + `games` - 1 only, in every log, for a caller that
    // reads only some games again (a game ends where the next begins: games N and N + 1 to read
    // game N). Every game's by default. Call it before the run.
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
