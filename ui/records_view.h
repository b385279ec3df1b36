// The text area of the window "Records of game N", written once for both windows: a Scintilla
// editor that shows a game's records (ui/records_text.h) read-only, selectable and copyable, each
// record's line number in the margin, the logs' headings in bold, the records behind the moves
// that the report boxes boxed as the report boxes them, the caret's record selected; and its find
// (Ctrl+F, F3, Shift+F3) with the report's find box's rules and tips. Each window makes the
// dialog, its editor and its find box, and hands its keys here. No GUI toolkit here.
#pragma once

#include "ui/find_text.h"
#include "ui/form.h"
#include "ui/records_text.h"
#include "ui/scintilla.h"
#include "ui/system_colours.h"

#include <functional>

namespace ruk::ui {

class RecordsView {
public:
    // Sets up `editor` as the records' text area: empty, read-only, UTF-8, lines ended by CR LF,
    // no wrapping, in `font` (the report's). Throws Scintilla::Failure.
    RecordsView(Editor& editor, const TestoFont& font);
    RecordsView(const RecordsView&) = delete;
    RecordsView& operator=(const RecordsView&) = delete;

    // What Ctrl+F opens: the window's find box, filled with the search; its Return calls find.
    std::function<void(const Search&)> openFind;

    // Shows `text` in place of the records shown: the selected record selected and its line in the
    // upper third of the view (call once the editor has its size), or the caret at the start.
    // Throws Scintilla::Failure, std::bad_alloc.
    void show(RecordsText text);
    const RecordsText& shown() const noexcept { return text_; }

    // A key of keys.h that the records take (find, findNext, findPrevious); false for the others.
    bool perform(Command command);
    // Looks for `search` as the report's find box does (ui/find_text.h), telling in a tip that it
    // went round or found nothing; keeps it for F3 and Shift+F3.
    Found find(const Search& search);

    // The text, its selection and its marks in the system's colours: at start and whenever they
    // change.
    void setColours(const SystemColours& colours);

    Editor& editor() noexcept { return editor_; }

    // The styles, margin and indicator used, for tests.
    static constexpr int headingStyle = 1;
    static constexpr int noteStyle = 2;
    static constexpr int numberMargin = 0;
    static constexpr int boxIndicator = 8;

private:
    void sizeMargin();

    Editor& editor_;
    RecordsText text_;
    Search lastSearch_;
};

} // namespace ruk::ui
