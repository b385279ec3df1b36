/*
 * Turns a resolved place and the marks into one line of UTF-8 text. statusText first asks whether
 * the place is in a block, then whether it has sources, then what kind of byte it is, and falls
 * back to gameText when no record is behind the byte. One log number indexes the marks' names, the
 * marks' verdicts and the logs of GameSources alike. Nothing is kept between calls, but the
 * sources that PlaceSource points to must still be valid, so the text has to be made before
 * ReportPlaces is asked for another game.
 */
#include "ui/status_line.h"

#include "app/report_text.h"
#include "ui/following.h"

#include <algorithm>
#include <numeric>
#include <vector>

namespace ruk::ui {

namespace {

// "1 game", "2 games".
std::string counted(std::size_t number, const char* one, const char* many) {
    // Zero takes the plural: "0 games".
    return withThousands(number) + ' ' + (number == 1 ? one : many);
}

// "A", "A and B", "A, B and C".
std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) {
            // Of three names, i = 1 gets ", " and i = 2, the last, gets " and ".
            text += i + 1 == names.size() ? " and " : ", ";
        }
        text += names[i];
    }
    return text;
}

// `log` counts from 0 and must be below the number of names; it is not checked here.
const std::string& nameOf(const ReportMarks& marks, std::size_t log) {
    return marks.logNames()[log];
}

// "LOG:LINE: TEXT", as grep -n prints a line of several files.
std::string recordText(const std::string& log, const RecordLine& record) {
    // The line number is written without thousands separators, unlike the counts elsewhere, to
    // keep the form of grep. The record holds the log's raw bytes, so they go through toShown
    // before they join UTF-8 text.
    return log + ':' + std::to_string(record.number) + ": " + toShown(record.text).utf8;
}

// Why what log `log`'s records of the game would tell is not known.
std::string unknownText(const GameSources& game, std::size_t log, const ReportMarks& marks) {
    const std::string& name = nameOf(marks, log);
    const LogGame& part = game.logs[log];
    // An error comes first: the state of the records is looked at only when there is none.
    if (!part.error.empty()) {
        return name + " cannot be read now (" + part.error + "): F5 reads the logs again";
    }
    switch (part.records.state) {
    case GameRecords::State::changed:
        return name + " has changed since it was read: F5 reads the logs again";
    case GameRecords::State::notAFile:
        return name + " was not a file: its records cannot be read again";
    // Records that were read and still leave the answer unknown stop short of it, so this case
    // goes on to the text below, which tells how many lines were read.
    case GameRecords::State::read:
        break;
    }
    return "Game " + withThousands(game.game) + " of " + name + " is longer than the " +
           counted(part.records.lines.size(), "line", "lines") + " read of it";
}

// "Game 17", and the game's number as read when edits have numbered the games anew.
std::string gameName(const ReportPlace& place) {
    // The block counts from 0 and the report's game from 1, so block 16 with game 17 is plain
    // "Game 17", while block 15 with game 17 gives "Game 16 (game 17 as read)". The place must be
    // in a block.
    std::string text = "Game " + withThousands(place.block + 1);
    if (place.game == 0) {
        text += ", made by an edit";
    } else if (place.game != place.block + 1) {
        text += " (game " + withThousands(place.game) + " as read)";
    }
    return text;
}

// "Game 17: t7_CK_alpha.log ended before it; t7_NK_beta.log disagrees".
std::string gameText(const PlaceSource& at, const ReportMarks& marks) {
    std::vector<std::string> said;
    if (at.edited) {
        // A line that was both moved and edited is told as moved.
        said.emplace_back(at.place.moved ? "a line moved here by an edit, from no record"
                                         : "an edited line, from no record");
    }
    // Without sources, as for a block that an edit made, only the marks' verdict is told.
    if (at.game != nullptr) {
        std::vector<std::string> ended;
        std::vector<std::string> inside;
        for (std::size_t log = 0; log < at.game->logs.size(); ++log) {
            const LogGame& part = at.game->logs[log];
            // A log with nothing after the end record that closed the game before ended there.
            if (part.part == LogGame::Part::notReached ||
                (part.part == LogGame::Part::unclosed && part.read() &&
                 part.records.lines.empty())) {
                ended.push_back(nameOf(marks, log));
            } else if (part.part == LogGame::Part::unclosed) {
                inside.push_back(nameOf(marks, log));
            }
        }
        if (!ended.empty()) {
            said.push_back(joined(ended) + " ended before it");
        }
        if (!inside.empty()) {
            said.push_back(joined(inside) + " ended before its end record");
        }
    }
    std::vector<std::string> odd;
    for (std::size_t log = 0; log < marks.logNames().size(); ++log) {
        // Asked by block, not by the report's game number, so the verdict follows the text as it
        // stands and covers pasted games too.
        if (marks.odd(at.place.block, log)) {
            odd.push_back(nameOf(marks, log));
        }
    }
    // Something is said in either case, so the game's name and colon are never left without a text
    // after them.
    said.push_back(odd.empty() ? "the logs agree"
                               : joined(odd) + (odd.size() == 1 ? " disagrees" : " disagree"));
    std::string text = gameName(at.place) + ": ";
    for (std::size_t i = 0; i < said.size(); ++i) {
        text += (i == 0 ? "" : "; ") + said[i];
    }
    return text;
}

std::string firstPlayerText(const GameSources& game, const ReportMarks& marks) {
    const FirstPlayerSource& first = game.firstPlayer;
    switch (first.how) {
    case FirstPlayerSource::How::decided:
        return recordText(nameOf(marks, first.log), first.record) + "   decided the first player";
    case FirstPlayerSource::How::cameOver:
        // Both the game number and the record are those of the earlier game, so the line number
        // points there and not into the game at the caret.
        return "No turn record in this game: the first player came over from game " +
               withThousands(first.game) + " of " + nameOf(marks, first.log) + ", " +
               recordText(nameOf(marks, first.log), first.record);
    case FirstPlayerSource::How::fromStart:
        return "No turn record in this game or before it: the first player is CK, as every run "
               "starts";
    case FirstPlayerSource::How::unknown:
        break;
    }
    return unknownText(game, first.log, marks);
}

} // namespace

std::string summaryText(const ReportMarks& marks) {
    const std::size_t logs = marks.logNames().size();
    const std::size_t disagreeing = marks.disagreeingGames();
    std::string text =
        counted(logs, "log", "logs") + ", " + counted(marks.games(), "game", "games") + ", " +
        (disagreeing == 0
             ? std::string("none disagree")
             : withThousands(disagreeing) + (disagreeing == 1 ? " disagrees" : " disagree"));
    // Each log odd in any game, largest first (the report's order among equals).
    std::vector<std::size_t> order(logs);
    // Log numbers are sorted rather than names, so that each still finds its own count and name.
    // Counts of 0, 18 and 58,600 give the order 2, 1, 0.
    std::iota(order.begin(), order.end(), std::size_t{0});
    const auto odd = marks.oddGames();
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return odd[a] > odd[b]; });
    const char* separator = "; ";
    for (const std::size_t log : order) {
        // The counts fall from here on, so the first zero ends the list.
        if (odd[log] == 0) {
            break;
        }
        text += separator + nameOf(marks, log) + " odd in " + withThousands(odd[log]);
        separator = ", ";
    }
    return text;
}

std::string statusText(const PlaceSource& at, const ReportMarks& marks) {
    if (marks.logNames().empty()) {
        return {}; // no report
    }
    const ReportPlace& place = at.place;
    // Tested before anything that uses the block's number, which has no meaning here.
    if (place.block == ReportPlace::none) {
        if (place.game != 0) {
            return "No game here: an edit broke game " + withThousands(place.game) + "'s lines";
        }
        return summaryText(marks);
    }
    // Without sources there is no record to look up, so the kind of the byte is not asked.
    if (at.game == nullptr) {
        return gameText(at, marks);
    }
    const GameSources& game = *at.game;
    const ByteSource& byte = at.byte;
    switch (byte.kind) {
    case ByteSource::Kind::move: {
        const RecordLine& record = game.record(byte.record);
        const GameRecords& records = game.logs[byte.record.log].records;
        // Moves count from 0 in the record: move 4 of 12 is shown as "move 5 of 12".
        std::string text = recordText(nameOf(marks, byte.record.log), record) + "   move " +
                           withThousands(record.move + 1);
        // Records cut short do not give the game's full number of moves, so the total is left out.
        if (!records.cut) {
            text += " of " + withThousands(records.moves);
        }
        return text;
    }
    case ByteSource::Kind::card:
        return recordText(nameOf(marks, byte.record.log), game.record(byte.record)) +
               "   dealt this card";
    case ByteSource::Kind::firstPlayer:
        return firstPlayerText(game, marks);
    case ByteSource::Kind::unknown:
        // Only the log's number is taken from byte.record here; no record is looked up.
        return unknownText(game, byte.record.log, marks);
    case ByteSource::Kind::none:
        break;
    }
    return gameText(at, marks);
}

} // namespace ruk::ui
