// What the status line under the text area says of the caret's place, when the window has no
// notice of its own to show: the record behind the byte at the caret, the game it is in, or the
// summary of the comparison. Texts in UTF-8, one line; the logs' bytes are shown as the report's
// are (app/report_text.h). No GUI toolkit.
//
//   - a move of a move line: "LOG:LINE: TEXT   move 5 of 12", the turn record behind it (LOG the
//     log's file name as the margin names it, LINE its line from 1, TEXT the line as the reading
//     saw it);
//   - a card of a deal line: "LOG:LINE: TEXT   dealt this card", the deal record the card came
//     from; the first player: "LOG:LINE: TEXT   decided the first player", or "No turn record in
//     this game: the first player came over from game 16 of LOG, LOG:LINE: TEXT" (or from the
//     start of the run, "CK");
//   - anywhere else in a game (an empty line, a separator, the line of a log that ended before
//     the game): "Game 17: t7_NK_beta.log disagrees" ("the logs agree"), with the logs that ended
//     before it and what an edit made of the line;
//   - outside every game: the summary, "6 logs, 193,613 games, 58,618 disagree;
//     t7_NK_beta.log odd in 58,600, t7_CK_alpha.log odd in 18" (each log's number of games in
//     which its line is marked, largest first);
//   - after edits it follows the games that the marks still find; where an edit broke the game
//     the place was in, it says so.
#pragma once

#include "ui/report_marks.h"
#include "ui/report_places.h"

#include <cstddef>
#include <string>

namespace ruk::ui {

// The summary of the comparison as the marks find it now. O(logs log logs). Throws
// std::bad_alloc only.
std::string summaryText(const ReportMarks& marks);

// What the status line says of place `at` (ReportPlaces::sourceAt) of the text that `marks`
// judged. Reads nothing. Throws std::bad_alloc only.
std::string statusText(const PlaceSource& at, const ReportMarks& marks);

} // namespace ruk::ui
