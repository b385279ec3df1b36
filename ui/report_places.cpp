/*
 * Leads from a place in the text as it now stands back to the game it was written as, and on to
 * the log byte behind it. The origins and sources set by shown are what the lookups rest on;
 * sourceAt goes through placeAt, game and isReportsLine, and returns what it has so far when there
 * is no game or no source.
 */
#include "ui/report_places.h"

#include "report/report.h"

#include <algorithm>
#include <utility>

namespace ruk::ui {

void ReportPlaces::shown(std::size_t lines, std::size_t logs, std::size_t games,
                         std::optional<ReportSources> sources) {
    forget();
    origins_.reset(lines);
    logs_ = logs;
    games_ = games;
    sources_ = std::move(sources);
}

void ReportPlaces::forget() noexcept {
    logs_ = 0;
    games_ = 0;
    sources_.reset();
    last_.reset();
    origins_.reset(0);
}

ReportPlace ReportPlaces::placeAt(const ReportMarks& marks, std::size_t line,
                                  std::size_t column) const {
    ReportPlace place;
    if (logs_ == 0) {
        return place;
    }
    // The report's game N is its N-th block, from line (N - 1) * span on.
    const std::size_t span = logs_ + 3;
    const std::size_t origin = origins_.originOf(line);
    place.block = marks.gameAt(line);
    if (place.block == ReportPlace::none) {
        // A line outside every block can still name its game by its origin: with 2 logs a game
        // spans 5 lines, so origin 12 gives game 3.
        if (origin != LineOrigins::none && origin / span < games_) {
            place.game = origin / span + 1;
        }
        return place;
    }
    const std::size_t deal = marks.blocks().block(place.block).line;
    place.line = line - deal;
    place.column = column;
    const std::size_t dealOrigin = origins_.originOf(deal);
    // The block is a game of the report only if its deal line was a deal line there, at a multiple
    // of the span.
    if (dealOrigin != LineOrigins::none && dealOrigin % span == 0 && dealOrigin / span < games_) {
        place.game = dealOrigin / span + 1;
        place.moved = origin != dealOrigin + place.line;
    }
    return place;
}

// One game is kept at a time, so the pointer holds only until another game is read or forget runs.
const GameSources* ReportPlaces::game(std::size_t game) {
    if (!sources_ || game == 0 || game > sources_->games()) {
        return nullptr;
    }
    if (last_ == nullptr || last_->game != game) {
        last_.reset(); // its memory first
        last_ = std::make_unique<GameSources>(sources_->game(game));
    }
    return last_.get();
}

PlaceSource ReportPlaces::sourceAt(const ReportMarks& marks, std::size_t line, std::size_t column,
                                   std::string_view lineText) {
    PlaceSource source;
    source.place = placeAt(marks, line, column);
    if (!source.place.inGame()) {
        return source;
    }
    source.game = game(source.place.game);
    if (source.game == nullptr) {
        return source;
    }
    source.edited = source.place.moved || !isReportsLine(*source.game, source.place.line, lineText);
    // The column counts bytes of the report's own line, so it leads to a source only while the
    // line is as written.
    if (!source.edited) {
        source.byte = source.game->at(source.place.line, source.place.column);
    }
    return source;
}

bool isReportsLine(const GameSources& game, std::size_t line, std::string_view text) {
    const std::size_t logs = game.logs.size();
    if (line == 0) {
        // The cards in their order, each as the record the report shows wrote it, then the
        // first player.
        std::size_t at = 0;
        for (const DealCell cell : dealOrder) {
            if (cell == firstPlayerCell) {
                const std::string_view player = text.substr(std::min(at, text.size()));
                return player == "CK" || player == "NK";
            }
            const RecordAt card = game.cards[cell];
            // With an unknown card there is nothing to compare, so the line passes with its rest
            // unchecked.
            if (card.unknown()) {
                return true;
            }
            const std::string_view shown = card.found() ? game.record(card).card() : "";
            if (text.substr(std::min(at, text.size()), shown.size()) != shown) {
                return false;
            }
            at += shown.size();
            if (text.substr(std::min(at, text.size()), dealSeparator.size()) != dealSeparator) {
                return false;
            }
            at += dealSeparator.size();
        }
        return false;
    }
    if (line >= 2 && line - 2 < logs) {
        const LogGame& part = game.logs[line - 2];
        if (part.part != LogGame::Part::closed) {
            return text.empty();
        }
        if (!part.read()) {
            return true;
        }
        const std::string_view moves = part.records.moveLine;
        // A cut move line vouches only for its beginning: if "abc" was kept, "abcdef" passes,
        // while an uncut "abc" needs the whole line equal.
        return part.records.cut ? text.substr(0, moves.size()) == moves : text == moves;
    }
    return text.empty();
}

} // namespace ruk::ui
