// The report's marks in the text area, for display only (the text and what Save as writes never
// change): a margin with the game's number beside its deal line and the log's name beside each
// move line, a background on the odd logs' move lines of a disagreeing game, a box around their
// changed or added moves and a small triangle where moves are missing. What to show (and where
// F8 goes, which ui/form.h handles) comes from ReportMarks (ui/report_marks.h); this sets it
// through Scintilla's margin text, markers and indicators, the same for both windows.
//
// Why only the lines in view: a million-line report would need a million margin texts and as
// many markers, which would cost more than showing the text. The lines in view are set again on
// every update of the view (Scintilla's SCN_UPDATEUI, which comes before it paints); lines out of
// view keep whatever they showed last and are put right before they are seen again.
#pragma once

#include "ui/report_marks.h"
#include "ui/scintilla.h"
#include "ui/system_colours.h"

#include <string>
#include <vector>

namespace ruk::ui {

class TestoMarks {
public:
    // Sets up `editor`'s margin, marker and indicator; the margin takes the font of the text's
    // default style, so call after setting that.
    explicit TestoMarks(Editor& editor);

    // Call before replacing the whole text: nothing is judged until reportShown.
    void forget();
    // The whole text was replaced by `text` (the editor's whole text, as just set), a report of
    // the logs named `logNames` (none: not a report). Judges it all once. Throws std::bad_alloc,
    // Scintilla::Failure.
    void reportShown(std::string_view text, std::vector<std::string> logNames);

    // Marks off, from the next report shown on: the text is shown as it is, with no margin (to
    // measure what marking costs).
    void setEnabled(bool enabled) noexcept { enabled_ = enabled; }
    bool enabled() const noexcept { return enabled_; }

    // What the editor notified: edits are judged, the lines in view are set on each update.
    void notified(const NotificationData& notification);
    // The text area is now `width` pixels wide: the margin never takes more than a quarter of it.
    void resized(int width);

    // The marks drawn in the system's colours (see setColours in the source): call at start
    // and whenever they change. The marks' own colours (pink and red) stay where they stand out.
    void setColours(const SystemColours& colours);
    // The marks are in their own colours, not the system's highlight.
    bool ownColours() const noexcept { return ownColours_; }

    const ReportMarks& marks() const noexcept { return marks_; }
    // What the margin shows for log `log`: its name, shortened in its middle to fit.
    const std::string& shownName(std::size_t log) const { return shownNames_[log]; }

    // The marker and the indicator used, for tests.
    static constexpr int lineMarker = 0;
    static constexpr int boxIndicator = 8; // the first one for applications
    static constexpr int gapIndicator = 9;
    static constexpr int missingStyle = 40; // the mark after a line that lacks its last moves
    static constexpr int textMargin = 0;

private:
    void edited(const NotificationData& notification);
    // Sets the marks of the lines in view.
    void refresh();
    void sizeMargin();
    // Sets the runs of `indicator` on the line from `start` to `stop` to `wanted` (bytes from
    // start), when they are not so already.
    void setRuns(int indicator, Scintilla::Position start, Scintilla::Position stop,
                 const std::vector<LineAlignment::Range>& wanted);
    int widthOf(const std::string& text);

    Editor& editor_;
    ReportMarks marks_;
    std::vector<std::string> shownNames_;
    bool enabled_ = true;
    int areaWidth_ = 0;
    std::size_t sizedForGames_ = 0; // the game count the margin's width was last set for
    bool ownColours_ = true;
    std::vector<LineAlignment::Range> gapRuns_;
};

// Puts the caret at the start of `line` and the line in the upper third of the view.
void showInUpperThird(Editor& editor, Scintilla::Line line);
// A call tip with `text` at `at`: it goes at the next key or click.
void showTip(Editor& editor, Scintilla::Position at, const std::string& text);

} // namespace ruk::ui
