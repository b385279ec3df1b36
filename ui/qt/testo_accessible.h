// What screen readers get of the window's text area: Scintilla's Qt layer has no accessibility of
// its own, so this gives its editor widget (ScintillaEditBase) an accessible interface of an
// editable multi-line text: its text by ranges, the caret and the selection, characters, words
// and lines, the places of characters on the screen, inserting, deleting and replacing text, the
// editing actions (copy, cut, paste, select all, undo, redo), and the events of text typed or
// deleted and of the caret moved. Its description is what the margin shows beside the caret's
// line ("Game 2", or the log's name, and "differs" on a marked line), sent again as the caret
// moves to a line with another. The tips the text area shows are notifications with their text.
//
// Offsets are characters (code points), as Qt counts them: each call maps them to Scintilla's
// bytes through its line character index, which Scintilla keeps up to date as the text changes,
// so that a call costs O(log lines) and the length of one line, whatever the length of the text.
// The index is made when a screen reader first asks for a place in the text, not before.
#pragma once

#include <QString>

namespace ruk {

// Installs the accessible interfaces of every ScintillaEditBase and of its tips. Call once the
// QApplication is made, before the first window; calls after the first do nothing.
void installTestoAccessibility();

// Tells screen readers of the tip that a text area has just shown, saying `text`.
void announceTip(const QString& text);

} // namespace ruk
