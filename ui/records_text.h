// The records of one game of the report as the window "Records of game N" shows them: for each log
// in the report's order, a heading with the log's full path, then the log's lines of the game,
// each with its number in the log for the margin, or a line that says why there are none; the
// records behind the moves that the report boxes marked, and the record behind the report's byte
// at the caret selected. No GUI toolkit: each window puts this text in its own Scintilla editor
// (ui/records_view.h).
#pragma once

#include "report/alignment.h"
#include "report/sources.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace ruk::ui {

// What the records of a game show of the report.
struct RecordsMarks {
    // The records behind the moves that the report boxes.
    std::vector<RecordAt> boxed;
    // The record behind the byte at the caret (a move's, a card's or the first player's), or none.
    RecordAt selected;
};

// The records behind the moves of log `log`'s move line that lie in `boxes` (bytes of that line,
// as ReportMarks gives its changed moves), each once, added to `out`. Throws std::bad_alloc only.
void addBoxedRecords(const GameSources& game, std::size_t log,
                     std::span<const LineAlignment::Range> boxes, std::vector<RecordAt>& out);

// The record that the report's byte `byte` came from, among the game's own lines: a move's turn
// record, a card's deal record, the turn record that decided the first player in this game; none
// for the others (a first player that came over from a game before is not among them).
RecordAt shownRecord(const GameSources& game, const ByteSource& byte) noexcept;

struct RecordsText {
    static constexpr std::size_t npos = ~std::size_t{0};

    enum class Kind : unsigned char {
        heading, // a log's full path
        record,  // a line of the log
        note,    // why a log shows no lines, or not all of them
        blank,   // between one log's lines and the next heading
    };
    struct Line {
        Kind kind = Kind::blank;
        std::size_t log = 0;
        std::uint64_t number = 0; // a record's line number in its log, from 1
        bool boxed = false;       // a record behind a move that the report boxes
        friend bool operator==(const Line&, const Line&) = default;
    };

    std::size_t game = 0;
    std::string title; // "Records of game N"
    // The lines one after the other, UTF-8, each but the last ended by CR LF: the logs' bytes as
    // they are when every line and path is UTF-8, otherwise each byte as one character (Latin-1),
    // as the report is shown.
    std::string text;
    std::vector<Line> lines;
    // The line of the selected record, or npos.
    std::size_t selected = npos;

    // The text of the margin beside line `line`: a record's line number, nothing for the others.
    std::string marginText(std::size_t line) const;
};

// The records of `game` (sources read again, ReportSources::game), the heading of log f being
// paths[f]. Throws std::bad_alloc only.
RecordsText recordsText(const GameSources& game, std::span<const std::string> paths,
                        const RecordsMarks& marks);

} // namespace ruk::ui
