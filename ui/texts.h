// The texts of the windows' own boxes beyond the menu's commands (app/commands.h holds those):
// the find box, the go-to box, the reading's progress, F5's question, the tips and the records of
// a game. UTF-8.
#pragma once

#include <string_view>

namespace ruk::ui::texts {

// The text area's name, as screen readers say it.
inline constexpr std::string_view testoName = "Report";

inline constexpr std::string_view findCaption = "Find";
inline constexpr std::string_view findWhat = "Find what:";
inline constexpr std::string_view matchCase = "Match case";
inline constexpr std::string_view direction = "Direction";
inline constexpr std::string_view up = "Up";
inline constexpr std::string_view down = "Down";
inline constexpr std::string_view findNext = "Find Next";
inline constexpr std::string_view cancel = "Cancel";

inline constexpr std::string_view goToCaption = "Go to game";
inline constexpr std::string_view goToPrompt = "Game number"; // then the range and ":"

// The window that shows how far the logs are read, after a second of reading.
inline constexpr std::string_view readingCaption = "Reading logs";

inline constexpr std::string_view reloadQuestion = "Discard your edits and read the logs again?";
inline constexpr std::string_view reloadCaption = "Ruk";

// F8's tip when no game disagrees.
inline constexpr std::string_view noDisagreements = "No disagreeing games";

// The tips of a search.
inline constexpr std::string_view wrappedDown =
    "Passed the end of the report; found from the start";
inline constexpr std::string_view wrappedUp = "Passed the start of the report; found from the end";
inline constexpr std::string_view notFoundBefore = "Cannot find \"";
inline constexpr std::string_view notFoundAfter = "\"";

// The records of a game: the window's title (then the game's number), and what it says of a log
// that shows no lines of the game, or not all of them.
inline constexpr std::string_view recordsCaption = "Records of game ";
inline constexpr std::string_view recordsName =
    "Records"; // its text area, as screen readers say it
inline constexpr std::string_view logEndedBefore = "The log ended before this game.";
inline constexpr std::string_view noEndRecord =
    "No end record closes this game: the log ends here.";
inline constexpr std::string_view logChanged =
    "The log has changed since it was read: F5 reads it again.";
inline constexpr std::string_view notAFile = "Not a file: its lines cannot be read again.";
inline constexpr std::string_view cutBefore = "Only the game's first ";
inline constexpr std::string_view cutAfter = " lines are shown.";
// The text area's context menu: the editor's own items (as Scintilla names them), then the records.
inline constexpr std::string_view undo = "Undo";
inline constexpr std::string_view redo = "Redo";
inline constexpr std::string_view cut = "Cut";
inline constexpr std::string_view copy = "Copy";
inline constexpr std::string_view paste = "Paste";
inline constexpr std::string_view erase = "Delete";
inline constexpr std::string_view selectAll = "Select All";

// F12 where it has no game to show.
inline constexpr std::string_view noGameHere = "No game of the report here";
inline constexpr std::string_view noRecords = "No records: this text was not read from logs";

} // namespace ruk::ui::texts
