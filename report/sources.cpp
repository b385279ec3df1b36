#include "report/sources.h"

#include "platform/file_error.h"
#include "report/report.h"

#include <stdexcept>
#include <utility>

namespace ruk {

namespace {

// The first record of `lines` that decided a first player, or none.
std::size_t decidingLine(const std::vector<RecordLine>& lines) noexcept {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        if (lines[i].decidesFirstPlayer) {
            return i;
        }
    }
    return RecordAt::none;
}

// The last deal record of `lines` that dealt into `cell`, or none.
std::size_t lastDeal(const std::vector<RecordLine>& lines, DealCell cell) noexcept {
    for (std::size_t i = lines.size(); i-- > 0;) {
        if (lines[i].did == RecordLine::Did::deal && lines[i].cell == cell) {
            return i;
        }
    }
    return RecordAt::none;
}

// The source of the move at byte `column` of log `log`'s move line.
ByteSource moveAt(const GameSources& game, std::size_t log, std::size_t column) {
    const LogGame& part = game.logs[log];
    if (part.part != LogGame::Part::closed) {
        return {}; // the report's line is empty: the moves of an unclosed game are not kept
    }
    if (!part.read()) {
        return {ByteSource::Kind::unknown, {log, RecordAt::none}};
    }
    std::size_t at = 0;
    for (std::size_t i = 0; i < part.records.lines.size(); ++i) {
        const RecordLine& line = part.records.lines[i];
        if (line.did != RecordLine::Did::turn) {
            continue;
        }
        at += line.code.size();
        if (column < at) {
            return {ByteSource::Kind::move, {log, i}};
        }
    }
    if (part.records.cut) {
        return {ByteSource::Kind::unknown, {log, RecordAt::none}}; // past the lines read
    }
    return {};
}

// The source of byte `column` of the deal line.
ByteSource dealAt(const GameSources& game, std::size_t column) {
    std::size_t at = 0;
    for (std::size_t i = 0; i < dealOrder.size(); ++i) {
        const DealCell cell = dealOrder[i];
        if (cell == firstPlayerCell) {
            return column >= at ? ByteSource{ByteSource::Kind::firstPlayer, {}, cell}
                                : ByteSource{};
        }
        const RecordAt card = game.cards[cell];
        if (card.unknown()) {
            return {ByteSource::Kind::unknown, card, cell}; // and where the cells after it are
        }
        const std::size_t size = card.found() ? game.record(card).card().size() : 0;
        if (column < at + size) {
            return {ByteSource::Kind::card, card, cell};
        }
        at += size;
        if (column < at + dealSeparator.size()) {
            return {};
        }
        at += dealSeparator.size();
    }
    return {};
}

} // namespace

ByteSource GameSources::at(std::size_t line, std::size_t column) const {
    if (line == 0) {
        return dealAt(*this, column);
    }
    if (line >= 2 && line - 2 < logs.size()) {
        return moveAt(*this, line - 2, column);
    }
    return {};
}

ReportSources::ReportSources(RunStarts starts) noexcept : starts_(std::move(starts)) {}

std::size_t ReportSources::games() const noexcept {
    return starts_.logs.empty() ? 0 : reportedGames(starts_.logs.back().closedGames());
}

LogGame ReportSources::logGame(std::size_t game, std::size_t log, RecordsLimit limit) const {
    LogGame part;
    const LogStarts& starts = starts_.logs[log];
    const std::size_t row = game - 1;
    if (game == 0 || row > starts.closedGames()) {
        return part;
    }
    part.part = row < starts.closedGames() ? LogGame::Part::closed : LogGame::Part::unclosed;
    try {
        part.records = readGameRecords(starts, row, limit);
    } catch (const FileError& e) {
        part.error = e.what();
    }
    return part;
}

GameSources ReportSources::game(std::size_t game) const {
    if (game == 0 || game > games()) {
        throw std::out_of_range("no game " + std::to_string(game) + " in the report");
    }
    if (starts_.firstKept != 0 || starts_.keptGames != RunStarts{}.keptGames) {
        throw std::logic_error("the sources of a game need the starts of every game");
    }
    GameSources sources;
    sources.game = game;
    sources.logs.reserve(logs());
    for (std::size_t log = 0; log < logs(); ++log) {
        sources.logs.push_back(logGame(game, log, shownLimit));
    }
    findCards(sources);
    findFirstPlayer(sources);
    return sources;
}

void ReportSources::findCards(GameSources& sources) const {
    // Each card: the last log that dealt its view in this game, its last such record.
    for (std::size_t cell = 0; cell < sources.cards.size(); ++cell) {
        for (std::size_t log = logs(); log-- > 0;) {
            const LogGame& part = sources.logs[log];
            if (part.part == LogGame::Part::notReached) {
                continue;
            }
            const std::size_t line = part.read()
                                         ? lastDeal(part.records.lines, static_cast<DealCell>(cell))
                                         : RecordAt::none;
            if (line != RecordAt::none || !part.read() || part.records.cut) {
                // Found; or not known, when the log may deal it past what was read of it.
                sources.cards[cell] = {log, line};
                break;
            }
        }
    }
}

void ReportSources::findFirstPlayer(GameSources& sources) const {
    FirstPlayerSource& first = sources.firstPlayer;
    // The report's last log closed the game: its first turn record there, if it had one.
    const std::size_t last = logs() - 1;
    const LogGame& closing = sources.logs[last];
    first.log = last;
    const std::size_t line = closing.read() ? decidingLine(closing.records.lines) : RecordAt::none;
    if (line != RecordAt::none) {
        first.how = FirstPlayerSource::How::decided;
        first.game = sources.game;
        first.line = line;
        first.record = closing.records.lines[line];
        return;
    }
    if (!closing.read() || starts_.logs[last].hadTurn(sources.game - 1)) {
        first.how = FirstPlayerSource::How::unknown; // or past the lines read of it
        return;
    }
    // Came over: the nearest game before it, in this log or those before, that had a turn record.
    std::size_t log = last;
    std::size_t row = sources.game - 1;
    do {
        if (row == 0) {
            if (log == 0) {
                first.how = FirstPlayerSource::How::fromStart;
                first.log = RecordAt::none;
                return;
            }
            --log;
            row = starts_.logs[log].closedGames(); // its part after its last end record
        } else {
            --row;
        }
    } while (!starts_.logs[log].hadTurn(row));
    const LogGame decider = logGame(row + 1, log, shownLimit);
    const std::size_t deciding =
        decider.read() ? decidingLine(decider.records.lines) : RecordAt::none;
    first.log = log;
    first.game = row + 1;
    first.how = deciding != RecordAt::none ? FirstPlayerSource::How::cameOver
                                           : FirstPlayerSource::How::unknown;
    if (deciding != RecordAt::none) {
        first.record = decider.records.lines[deciding];
    }
}

} // namespace ruk
