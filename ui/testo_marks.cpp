#include "ui/testo_marks.h"

#include "ui/short_names.h"
#include "ui/testo_lines.h"

#include <algorithm>

namespace ruk::ui {

namespace {

using namespace Scintilla;

constexpr Colour lineColour = rgb(255, 224, 224); // behind the move lines of a disagreeing game
constexpr Colour boxColour = rgb(192, 0, 0);      // around the moves from the first difference on
constexpr int marginPadding = 8;                  // pixels beside the margin's widest text
} // namespace

TestoMarks::TestoMarks(Editor& editor) : editor_(editor) {
    for (int margin = 0, margins = editor_.Margins(); margin < margins; ++margin) {
        editor_.SetMarginMaskN(margin, 0);
        editor_.SetMarginWidthN(margin, 0);
    }
    // A plain margin in one colour: its texts are the window's to draw.
    editor_.SetMarginTypeN(textMargin, MarginType::Colour);
    editor_.IndicSetStyle(boxIndicator, IndicatorStyle::Box);
    editor_.IndicSetOutlineAlpha(boxIndicator, Alpha::Opaque);
    // A small triangle under the place where moves are missing.
    editor_.IndicSetStyle(gapIndicator, IndicatorStyle::Point);
    editor_.SetIndicatorValue(1);
    // The margin's texts are measured in the text's own font.
    const std::string font = editor_.StyleGetFont(defaultStyle);
    editor_.StyleSetFont(marginStyle, font.c_str());
    editor_.StyleSetSizeFractional(marginStyle, editor_.StyleGetSizeFractional(defaultStyle));
    setColours(SystemColours{});
}

TestoMarks::Colours TestoMarks::coloursFor(const SystemColours& colours) {
    // The marks' own colours where the text and its background stand out from them; otherwise
    // (high contrast, a dark scheme) the system's highlight colour, the marked lines underlined
    // in it rather than filled, so that their text keeps the system's own contrast.
    const bool own = !colours.highContrast && contrast(lineColour, colours.windowText) >= 4.5 &&
                     contrast(boxColour, colours.window) >= 3;
    Colours chosen;
    chosen.line = own ? lineColour : colours.highlight;
    chosen.underlined = !own;
    chosen.mark = own ? boxColour : colours.highlight;
    chosen.margin = readableOn(colours.face, colours.faceText);
    return chosen;
}

void TestoMarks::setColours(const SystemColours& colours) {
    colours_ = coloursFor(colours);
    ownColours_ = !colours_.underlined;
    editor_.IndicSetFore(boxIndicator, colours_.mark);
    editor_.IndicSetFore(gapIndicator, colours_.mark);
    // The margin in the face of the window's controls, as the rest of the window.
    editor_.SetMarginBackN(textMargin, colours.face);
    // What the window draws itself, drawn again in the new colours.
    editor_.SetXOffset(editor_.XOffset());
}

void TestoMarks::forget() {
    marks_.judge(SplitLines({}), {});
    shownNames_.clear();
    overlay_.clear();
    sizeMargin();
}

void TestoMarks::judge(std::string_view text, std::vector<std::string> logNames,
                       const std::function<void(std::size_t lines)>& counted,
                       const std::function<void(std::size_t bytes)>& reached) {
    if (!judges(logNames)) {
        marks_.judge(SplitLines({}), {});
        shownNames_.clear();
        overlay_.clear();
        return;
    }
    // Split at once: asking the editor for a million lines one by one costs several times more.
    const SplitLines lines(text);
    if (counted) {
        counted(lines.count());
    }
    const auto tell = [&](std::size_t line) {
        reached(static_cast<std::size_t>(lines.line(line).data() - text.data()));
    };
    marks_.judge(lines, std::move(logNames), reached ? std::function(tell) : nullptr);
    shownNames_.assign(marks_.logNames().begin(), marks_.logNames().end());
    overlay_.clear();
}

void TestoMarks::shown() {
    sizeMargin();
    linesChanged_ = true; // a new text is painted whole
    refresh();
}

void TestoMarks::notified(const NotificationData& notification) {
    switch (notification.nmhdr.code) {
    case Notification::Modified:
        edited(notification);
        break;
    case Notification::UpdateUI:
        refresh();
        break;
    default:
        break;
    }
}

void TestoMarks::resized(int width) {
    if (width != areaWidth_) {
        areaWidth_ = width;
        sizeMargin();
        // The names shortened anew are shown at once, not at the next repaint.
        refresh();
    }
}

void TestoMarks::edited(const NotificationData& notification) {
    const bool inserted = FlagSet(notification.modificationType, ModificationFlags::InsertText);
    const bool deleted = FlagSet(notification.modificationType, ModificationFlags::DeleteText);
    if ((!inserted && !deleted) || marks_.logNames().empty()) {
        return;
    }
    const auto first = static_cast<std::size_t>(editor_.LineFromPosition(notification.position));
    const auto lines = static_cast<std::size_t>(std::abs(notification.linesAdded));
    const TestoLines text(editor_);
    if (inserted) {
        marks_.edited(text, first, 1, lines + 1);
    } else {
        marks_.edited(text, first, lines + 1, 1);
    }
    linesChanged_ = linesChanged_ || lines != 0;
    // Set on the update that follows every change (SCN_UPDATEUI): no marks may be set while
    // Scintilla reports a change.
}

int TestoMarks::widthOf(const std::string& text) {
    return editor_.TextWidth(marginStyle, (" " + text).c_str());
}

void TestoMarks::sizeMargin() {
    sizedForGames_ = marks_.games();
    if (marks_.logNames().empty()) {
        editor_.SetMarginWidthN(textMargin, 0);
        return;
    }
    // A quarter of the text area at most, and never so little that a game's number is cut.
    const int number =
        widthOf(std::string(std::to_string(std::max<std::size_t>(1, sizedForGames_)).size(), '9'));
    const int most = std::max(number, areaWidth_ / 4 - marginPadding);
    int widest = number;
    if (areaWidth_ > 0) {
        shownNames_ =
            shortNames(std::vector<std::string>(marks_.logNames().begin(), marks_.logNames().end()),
                       [&](std::string_view shown) { return widthOf(std::string(shown)) <= most; });
    } else {
        shownNames_.assign(marks_.logNames().begin(), marks_.logNames().end());
    }
    for (const std::string& shown : shownNames_) {
        widest = std::max(widest, widthOf(shown));
    }
    editor_.SetMarginWidthN(textMargin, widest + marginPadding);
}

void TestoMarks::refresh() {
    if (marks_.logNames().empty()) {
        return;
    }
    if (std::to_string(marks_.games()).size() != std::to_string(sizedForGames_).size()) {
        sizeMargin();
    }
    const TestoLines lines(editor_);
    // No wrapping or folding: a line in view is a line of the text.
    const auto first = static_cast<std::size_t>(editor_.FirstVisibleLine());
    const auto inView = static_cast<std::size_t>(editor_.LinesOnScreen()) + 1;
    const std::size_t end = std::min(lines.count(), first + inView);
    std::swap(previous_, overlay_);
    overlay_.clear();
    for (std::size_t line = first; line < end; ++line) {
        const ReportMarks::Line shown = marks_.line(lines, line);
        const auto l = static_cast<Line>(line);
        const Position start = editor_.PositionFromLine(l);
        const Position stop = editor_.LineEndPosition(l);
        overlay_.push_back(overlayOf(l, shown, static_cast<std::size_t>(stop - start)));
        setRuns(boxIndicator, start, stop, shown.differences.changed);
        // A gap inside the line: a triangle under the move after it (after the line's last
        // move, where no character is drawn, the overlay's mark).
        gapRuns_.clear();
        for (const std::size_t at : shown.differences.missing) {
            if (start + static_cast<Position>(at) < stop) {
                gapRuns_.push_back({at, at + 1});
            }
        }
        setRuns(gapIndicator, start, stop, gapRuns_);
    }
    // A line still in view whose overlay changed, where no edit has the editor repaint it: the
    // editor has no call to redraw, but setting its horizontal scroll redraws the view.
    if (!linesChanged_) {
        auto before = previous_.begin();
        for (const Overlay& now : overlay_) {
            while (before != previous_.end() && before->line < now.line) {
                ++before;
            }
            if (before != previous_.end() && before->line == now.line && !(*before == now)) {
                editor_.SetXOffset(editor_.XOffset());
                break;
            }
        }
    }
    linesChanged_ = false;
}

TestoMarks::Overlay TestoMarks::overlayOf(Line line) {
    for (const Overlay& over : overlay_) {
        if (over.line == line) {
            return over;
        }
    }
    if (marks_.logNames().empty() || line < 0 || line >= editor_.LineCount()) {
        Overlay over;
        over.line = line;
        return over;
    }
    const auto length =
        static_cast<std::size_t>(editor_.LineEndPosition(line) - editor_.PositionFromLine(line));
    return overlayOf(line, marks_.line(TestoLines(editor_), static_cast<std::size_t>(line)),
                     length);
}

TestoMarks::Overlay TestoMarks::overlayOf(Line line, const ReportMarks::Line& shown,
                                          std::size_t length) const {
    Overlay over;
    over.line = line;
    over.marked = shown.disagrees;
    if (shown.kind == ReportMarks::LineKind::deal) {
        over.margin = ' ' + std::to_string(shown.game);
    } else if (shown.kind == ReportMarks::LineKind::move) {
        over.margin = ' ' + shownNames_[shown.log];
    }
    over.missingAtEnd =
        std::any_of(shown.differences.missing.begin(), shown.differences.missing.end(),
                    [length](std::size_t at) { return at >= length; });
    return over;
}

TestoMarks::Place TestoMarks::placeOf(const Overlay& overlay) {
    Place place;
    const Position start = editor_.PositionFromLine(overlay.line);
    place.top = editor_.PointYFromPosition(start);
    place.bottom = place.top + editor_.TextHeight(overlay.line);
    place.textLeft = editor_.MarginWidthN(textMargin);
    if (overlay.missingAtEnd) {
        // Where the editor would put an annotation after the line's end: a blank further on.
        const int x = editor_.PointXFromPosition(editor_.LineEndPosition(overlay.line)) +
                      editor_.TextWidth(defaultStyle, " ");
        place.endMark = x >= place.textLeft ? x : -1;
    }
    return place;
}

std::string TestoMarks::fontFamily() {
    return editor_.StyleGetFont(defaultStyle);
}

double TestoMarks::fontPoints() {
    return editor_.StyleGetSizeFractional(defaultStyle) / 100.0 + editor_.Zoom();
}

void TestoMarks::setRuns(int indicator, Position start, Position stop,
                         const std::vector<LineAlignment::Range>& wanted) {
    // As they stand: the runs of `indicator` between start and stop, compared with those wanted
    // as they are read, so that an unchanged line costs no redraw.
    bool same = true;
    std::size_t next = 0;
    Position at = start;
    while (at < stop) {
        const bool on = editor_.IndicatorValueAt(indicator, at) != 0;
        const Position end = std::min(stop, editor_.IndicatorEnd(indicator, at));
        if (end <= at) {
            break;
        }
        if (on) {
            same = same && next < wanted.size() &&
                   start + static_cast<Position>(wanted[next].from) == at &&
                   start + static_cast<Position>(wanted[next].to) == end;
            ++next;
        }
        at = end;
    }
    if (same && next == wanted.size()) {
        return;
    }
    editor_.SetIndicatorCurrent(indicator);
    editor_.IndicatorClearRange(start, stop - start);
    for (const LineAlignment::Range& run : wanted) {
        editor_.IndicatorFillRange(start + static_cast<Position>(run.from),
                                   static_cast<Position>(run.to - run.from));
    }
}

void showInUpperThird(Editor& editor, Line line) {
    editor.GotoLine(line);
    editor.SetFirstVisibleLine(std::max<Line>(0, line - editor.LinesOnScreen() / 3));
}

void showTip(Editor& editor, Position at, const std::string& text) {
    editor.CallTipShow(at, text.c_str()); // in place of a tip still shown
}

} // namespace ruk::ui
