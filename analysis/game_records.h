// One game of a log read again, from where the run found that its group begins (game_starts.h):
// its lines as the reading sees them, and what each of them did, by the reading's own line rules
// (LineSplitter) and record rules (readRecord), told as they are applied.
#pragma once

#include "analysis/deal_table.h"
#include "analysis/game_starts.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace ruk {

// One line of a game and what it did.
struct RecordLine {
    enum class Did : unsigned char {
        nothing, // an ignored record, an empty line, a role record alone
        turn,    // a turn record ("PM", "RM", "PP", "RP"): one move of the game's move line
        deal,    // a deal record ("GC"): one card of the game's deal row
        gameEnd, // the end record ("GE", "GM", "GP") that closes the game
    };

    std::uint64_t number = 0; // in the log, from 1
    // The line as the reading sees it: its line end off, a stray CR dropped, cut at a byte 26.
    std::string text;
    Did did = Did::nothing;
    // A role record ("TF" as its kind): role() became the log's role. Its code field is then
    // read as a record's code too, so a role record may also have done what `did` says.
    bool setsRole = false;

    // Did::turn: the move's place in the game's move line (from 0), its code ("N", "C", "U",
    // "T", "NK", "CK", "?" or "P"; a view of a string literal), and whether it was the game's
    // first turn record, which decided the game's first player.
    std::size_t move = 0;
    std::string_view code;
    bool decidesFirstPlayer = false;

    // Did::deal: the cell of the game's deal row it wrote (firstPlayerCell for a view name that
    // is none of the six), and whether a later line of the same game wrote that cell again (a
    // deal record of the same view or, for firstPlayerCell, also the end record).
    DealCell cell = firstPlayerCell;
    bool overwritten = false;

    // Did::deal: the card; setsRole: the role. Parts of `text`.
    std::string_view card() const noexcept {
        return std::string_view(text).substr(cardAt, cardSize);
    }
    std::string_view role() const noexcept {
        return std::string_view(text).substr(roleAt, roleSize);
    }

    std::size_t cardAt = 0;
    std::size_t cardSize = 0;
    std::size_t roleAt = 0;
    std::size_t roleSize = 0;
};

// A game's lines read again.
struct GameRecords {
    enum class State : unsigned char {
        read,     // the lines are those the run read
        changed,  // the log is not as the run read it (its size, when it was written, or the
                  // game's lines differ): no lines are given
        notAFile, // the log was a pipe or a device, whose bytes cannot be read again
    };
    State state = State::read;
    // From the game's first line through its end record; for the part after the log's last end
    // record, to the end of the log.
    std::vector<RecordLine> lines;
    // The game's move line, its turn records' codes one after the other.
    std::string moveLine;
    // The turn records.
    std::size_t moves = 0;
    // Only the game's first lines were read, as many as the limit allowed: what its later lines
    // did is not known (and whether they are still as the run read them, past the log's size and
    // time of its last write, is not checked).
    bool cut = false;
};

// How much of a game readGameRecords reads at most: its lines that end within its first `bytes`
// bytes, and no more than `lines` of them. None by default.
struct RecordsLimit {
    std::uint64_t bytes = ~std::uint64_t{0};
    std::uint64_t lines = ~std::uint64_t{0};
};

// Reads again game `game` (<= log.closedGames(): see LogStarts; kept) of the log that `log`
// describes, which the run read to its end. Reads the bytes of the game's group only (see
// LogStarts::group: a few tens of KB at most, or the game alone), the game's lines within `limit`
// (then `cut`). The log must still have the size and the time of its last write that the run saw,
// and the group's lines must end where the run found them ending, each game with its end record,
// and make the same move lines; otherwise the state is `changed`. Throws FileError (naming
// log.path(): the log cannot be opened or read now), std::bad_alloc.
GameRecords readGameRecords(const LogStarts& log, std::size_t game, RecordsLimit limit = {});

} // namespace ruk
