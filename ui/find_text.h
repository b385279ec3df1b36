// Finding a text in the text area's text: in place, in the bytes the editor holds (findText), or
// by the editor's own search (findPlain), which findText finds the same as and falls back on.
// Why in place: the editor's search reads the text a byte at a time, 140 ms for 135 MB.
#pragma once

#include "ui/scintilla.h"

#include <optional>
#include <string>

namespace ruk::ui {

// What the find box looks for.
struct Search {
    std::string text; // UTF-8
    bool matchCase = false;
    bool down = true;
};

// Where a text was found: from `start` to `end` (bytes of the editor's text).
struct Match {
    Scintilla::Position start = 0;
    Scintilla::Position end = 0;
    friend bool operator==(const Match&, const Match&) = default;
};

// The first (or with `last`, the last) match of `search.text` that lies wholly within [from, to)
// of `editor`'s text, matched with or without case as `search.matchCase` says (`search.down` is
// not read), or nothing. findText searches the bytes in place: texts of valid UTF-8, any with
// matchCase, ASCII ones without; for the others, and where a case-blind search passes a
// character outside ASCII (the editor folds those too: "K", the Kelvin sign, matches "k"), it
// asks findPlain. Throws Scintilla::Failure, std::bad_alloc.
std::optional<Match> findText(Editor& editor, const Search& search, Scintilla::Position from,
                              Scintilla::Position to, bool last);
std::optional<Match> findPlain(Editor& editor, const Search& search, Scintilla::Position from,
                               Scintilla::Position to, bool last);

// Ctrl+F's text to look for: what is selected in `editor`, when it lies on one line; `search`'s
// text otherwise. Throws Scintilla::Failure, std::bad_alloc.
Search searchToOffer(Editor& editor, Search search);

// What a search found.
enum class Found { there, afterWrapping, nothing };

// The find box's search in `editor`: looks for `search` (not empty) from the selection on (down:
// from its end to the end of the text; up: from its start back), going round once when it gets to
// the end; selects what it found and brings it into view, its line in the upper third. Throws
// Scintilla::Failure, std::bad_alloc.
Found findAndSelect(Editor& editor, const Search& search);
// The tip that tells what a search found: that it went round or found nothing; empty when it
// found the text without going round.
std::string foundTip(const Search& search, Found found);

} // namespace ruk::ui
