// The report's marks in the text area, for display only (the text and what Save as writes never
// change): a margin with the game's number beside its deal line and the log's name beside each
// move line, a background on the odd logs' move lines of a disagreeing game, a box around their
// changed or added moves and a small triangle where moves are missing (a "‹" after the line's end
// when they are missing there). What to show (and where F8 goes, which ui/form.h handles) comes
// from ReportMarks (ui/report_marks.h). The boxes and triangles are Scintilla's indicators, set for
// the lines in view on every update of the view (SCN_UPDATEUI, which comes before it paints); the
// margin's texts, the backgrounds and the marks after a line's end are what each window draws over
// the lines in view once the editor has painted them (overlay()). Why drawn by the window:
// Scintilla keeps those in tables of 8 bytes a line, to the last one set.
#pragma once

#include "ui/report_marks.h"
#include "ui/scintilla.h"
#include "ui/system_colours.h"

#include <functional>
#include <string>
#include <vector>

namespace ruk::ui {

class TestoMarks {
public:
    // Sets up `editor`'s margin and indicators; the margin's texts are measured in the font of the
    // text's default style, so call after setting that.
    explicit TestoMarks(Editor& editor);

    // Call before replacing the whole text: nothing is judged until judge.
    void forget();
    // Whether judge judges a report of the logs named `logNames` (none: not a report).
    bool judges(const std::vector<std::string>& logNames) const noexcept {
        return enabled_ && !logNames.empty();
    }
    // Judges `text`, about to become the editor's whole text, as the report of the logs named
    // `logNames` (when judges(logNames); otherwise it only forgets). Tells `counted` (when set)
    // the number of lines of `text` once it is split, and `reached` now and then how many of its
    // bytes judging no longer reads. Touches no editor: it may run on a thread of its own while
    // the editor takes the text. Throws std::bad_alloc only.
    void judge(std::string_view text, std::vector<std::string> logNames,
               const std::function<void(std::size_t lines)>& counted = {},
               const std::function<void(std::size_t bytes)>& reached = {});
    // The text judged is now the editor's whole text: sizes the margin and marks the lines in
    // view. Throws Scintilla::Failure.
    void shown();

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

    // What a window draws over one line once the editor has painted it.
    struct Overlay {
        Scintilla::Line line = 0;
        std::string margin;        // in the margin from its left, UTF-8; empty: nothing
        bool marked = false;       // the line's background, or underline (Colours)
        bool missingAtEnd = false; // missingMark after the line's end, bold
        friend bool operator==(const Overlay&, const Overlay&) = default;
    };
    // Where an overlay goes, in pixels of the text area.
    struct Place {
        int top = 0;
        int bottom = 0;
        int textLeft = 0; // where the background starts; it reaches the area's right edge
        int endMark = -1; // where missingMark starts; -1 when that is left of textLeft
    };
    // The lines in view as they were last updated (before each paint), in line order.
    const std::vector<Overlay>& overlay() const noexcept { return overlay_; }
    // What is drawn over `line`, whether it is in view or not. Throws std::bad_alloc only.
    Overlay overlayOf(Scintilla::Line line);
    Place placeOf(const Overlay& overlay);
    // The font of the margin's texts and of missingMark (bold): the text's own, in points (the
    // editor's zoom included).
    std::string fontFamily();
    double fontPoints();

    // The colours of what a window draws, as setColours chose them.
    struct Colours {
        Scintilla::Colour line = 0;   // a marked line's: painted as a multiply over it
        bool underlined = false;      // ...or, in the system's colours, as a line under it
        Scintilla::Colour mark = 0;   // missingMark's (and the boxes')
        Scintilla::Colour margin = 0; // the margin's texts' (the margin's own is Scintilla's)
    };
    const Colours& colours() const noexcept { return colours_; }
    // The colours that setColours chooses for the system's `colours`: for the boxes of the
    // records of a game too.
    static Colours coloursFor(const SystemColours& colours);
    // ‹, pointing back at where moves are missing; a character that every font has.
    static constexpr const char* missingMark = "\xE2\x80\xB9";

    // The indicators and the margin used, for tests.
    static constexpr int boxIndicator = 8; // the first one for applications
    static constexpr int gapIndicator = 9;
    static constexpr int textMargin = 0;

private:
    void edited(const NotificationData& notification);
    // Sets the marks of the lines in view, and has the view redrawn when what is drawn over a line
    // still in view changed where the editor will not repaint it.
    void refresh();
    // What is drawn over `line`, `length` bytes long, shown as `shown`.
    Overlay overlayOf(Scintilla::Line line, const ReportMarks::Line& shown,
                      std::size_t length) const;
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
    Colours colours_;
    // An edit added or removed lines since the last refresh: the editor repaints the whole view.
    bool linesChanged_ = false;
    std::vector<Overlay> overlay_;
    std::vector<Overlay> previous_; // scratch room for refresh
    std::vector<LineAlignment::Range> gapRuns_;
};

// Puts the caret at the start of `line` and the line in the upper third of the view.
void showInUpperThird(Editor& editor, Scintilla::Line line);
// A call tip with `text` at `at`, in place of any tip shown: it goes at the next key or click.
void showTip(Editor& editor, Scintilla::Position at, const std::string& text);

} // namespace ruk::ui
