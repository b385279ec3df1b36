// What each byte of a report came from: the record of its logs behind every move of a move line,
// every card of a deal line and every first player. Found by reading a game's records again from
// where the run found its group of games beginning in each log (a run given ReadControl::starts),
// a few tens of KB a log, so it costs the same for a game anywhere in the logs. No GUI toolkit
// here: the windows and ruk-report share it.
//
// Where the report's bytes come from (the rules of the run and the report, seen from the report):
//   - move k of log f's move line in game N: the k-th turn record of game N in log f;
//   - a card of game N's deal line: the deal record of that view in game N of the last log, in
//     the run's order, that dealt that view in that game, and within it the last such record. A
//     log's game N here also counts the part after its last end record when it closed N - 1
//     games: no end record closes it, yet its deal records fill the row of game N;
//   - the first player of game N: the first turn record of game N in the report's last log. When
//     that game had none, it came over from the game before: from the nearest game before it, in
//     that log or in the logs before it (their last parts, after their last end records,
//     included), that had a turn record, whose first turn record decided it; every log starts
//     with its first move open, so the turn records after one log's last end record decide no
//     game of the next log that has a turn record of its own. With no turn record before it at
//     all, it is the first player a run starts with, "CK".
#pragma once

#include "analysis/deal_table.h"
#include "analysis/game_records.h"
#include "analysis/game_starts.h"

#include <array>
#include <cstddef>
#include <string>
#include <vector>

namespace ruk {

// One log's part of a game of the report.
struct LogGame {
    enum class Part : unsigned char {
        closed,     // a game that an end record of the log closed
        unclosed,   // the part after the log's last end record, which closed the game before:
                    // its deal records still fill this game's deal row, and its first turn
                    // record may decide the first player of games after it
        notReached, // the log ended before this game
    };
    Part part = Part::notReached;
    // closed or unclosed: its lines, read again (perhaps only its first ones: records.cut). Their
    // state says whether the log is still as the run read it; when it could not be read at all,
    // `error` says why and there are no lines.
    GameRecords records;
    std::string error; // the error's text, as a failed reading shows it ("File not found", ...)

    // Its lines are those the run read.
    bool read() const noexcept {
        return part != Part::notReached && error.empty() &&
               records.state == GameRecords::State::read;
    }
};

// A record of a game: line `line` of logs[log].records.lines. With `log` alone (`line` none),
// the record is not known because that log could not be read again as the run read it; with
// neither, there is no such record.
struct RecordAt {
    static constexpr std::size_t none = ~std::size_t{0};
    std::size_t log = none;
    std::size_t line = none;
    bool found() const noexcept { return line != none; }
    bool unknown() const noexcept { return log != none && line == none; }
};

// The record that decided a game's first player.
struct FirstPlayerSource {
    enum class How : unsigned char {
        decided,   // the game's first turn record in the report's last log
        cameOver,  // that game had no turn record: it came over from game `game` of log `log`,
                   // an earlier game, whose first turn record decided it
        fromStart, // no turn record before it, in any log: the first player a run starts with
        unknown,   // log `log` could not be read again as the run read it, or was cut short
                   // before the record
    };
    How how = How::fromStart;
    std::size_t log = RecordAt::none;
    // The game of `log` whose first turn record it is, numbered as the report numbers games (from
    // 1); for cameOver, possibly the part of `log` after its last end record (its closed games
    // + 1).
    std::size_t game = 0;
    // decided: the record among the report game's lines (logs[log].records.lines[line]).
    std::size_t line = RecordAt::none;
    // decided and cameOver: the record itself.
    RecordLine record;
};

// What a byte of a game's block came from.
struct ByteSource {
    enum class Kind : unsigned char {
        none,        // a separator, a line end, an empty line, or past a line's end
        move,        // a move: `record` is its turn record
        card,        // a card: `record` is the deal record the report shows for `cell`
        firstPlayer, // the first player: see GameSources::firstPlayer
        unknown,     // it depends on a log that could not be read again, or on lines of it past
                     // those read (a game cut short): `record.log`
    };
    Kind kind = Kind::none;
    RecordAt record;
    DealCell cell = firstPlayerCell;
};

// Every log's part of one game of the report, and what each part of its block came from.
struct GameSources {
    std::size_t game = 0; // from 1
    // In the report's order, one per move line of the block.
    std::vector<LogGame> logs;
    // By cell, downNumberCell to colorCell: the deal record whose card the report shows. Neither
    // found nor unknown for a card that no log dealt in this game (empty in the report); unknown
    // when a log that may have dealt it could not be read again, or was cut short before it.
    std::array<RecordAt, 6> cards;
    FirstPlayerSource firstPlayer;

    // What byte `column` (from 0) of line `line` of the game's block came from: line 0 is the
    // deal line, 1 the empty line after it, 2 + f the move line of log f, and the block's last
    // line is empty. Reads nothing: O(the line's records).
    ByteSource at(std::size_t line, std::size_t column) const;
    // The record at `at` (found()).
    const RecordLine& record(RecordAt at) const noexcept {
        return logs[at.log].records.lines[at.line];
    }
};

// The sources of a report: where each game of each log begins, and the reading again.
class ReportSources {
public:
    // For the report of a run that kept `starts` (ReadControl::starts) and read every log to its
    // end, as a run that gives a report does.
    explicit ReportSources(RunStarts starts) noexcept;

    std::size_t logs() const noexcept { return starts_.logs.size(); }
    // The report's games, one block each (reportedGames of the last log's closed games).
    std::size_t games() const noexcept;
    const LogStarts& log(std::size_t log) const noexcept { return starts_.logs[log]; }

    // How much of a log's game game() reads at most: enough for any game a program logs, and
    // bounded for a log of few end records, whose games (or whose part after its last one) may be
    // most of the log.
    static constexpr RecordsLimit shownLimit{std::uint64_t{16} << 20, 100000};

    // Log `log`'s part of game `game` (from 1), its lines read again within `limit`: a few tens
    // of KB of the log at most (its group of games, LogStarts::group). Game `game` - 1 of the log
    // must be kept (LogStarts::kept). An error reading it is kept in it. Throws std::bad_alloc
    // only.
    LogGame logGame(std::size_t game, std::size_t log, RecordsLimit limit = {}) const;
    // Every log's part of game `game` (1 to games()) and the sources of its block: reads the game
    // of each log again within shownLimit, and at most one earlier game more (when its first
    // player came over). Needs the starts of every game (a run that kept them all, without
    // RunStarts::keepOnly). Throws std::out_of_range for a game outside 1 to games(),
    // std::logic_error without every game's start, std::bad_alloc.
    GameSources game(std::size_t game) const;

private:
    void findCards(GameSources& sources) const;
    void findFirstPlayer(GameSources& sources) const;

    RunStarts starts_;
};

} // namespace ruk
