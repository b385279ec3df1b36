#include "ui/testo_marks.h"

#include "ui/testo_lines.h"

#include <algorithm>

namespace ruk::ui {

namespace {

using namespace Scintilla;

constexpr Colour lineColour = rgb(255, 224, 224); // behind the move lines of a disagreeing game
constexpr Colour boxColour = rgb(192, 0, 0);      // around the moves from the first difference on
constexpr int marginPadding = 8;                  // pixels beside the margin's widest text
constexpr std::string_view ellipsis = "\xE2\x80\xA6"; // …
// ‹, pointing back at where moves are missing; a character that every font has.
constexpr const char* missingMark = "\xE2\x80\xB9";

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The offsets of the UTF-8 characters of `text`, and its size last.
std::vector<std::size_t> characterStarts(std::string_view text) {
    std::vector<std::size_t> starts;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!isContinuation(text[i])) {
            starts.push_back(i);
        }
    }
    starts.push_back(text.size());
    return starts;
}

// `name` with all but `kept` of its characters taken out of its middle and "…" in their place.
std::string shortened(std::string_view name, const std::vector<std::size_t>& starts,
                      std::size_t kept) {
    const std::size_t characters = starts.size() - 1;
    const std::size_t head = (kept + 1) / 2;
    const std::size_t tail = kept - head;
    std::string out(name.substr(0, starts[head]));
    out += ellipsis;
    out += name.substr(starts[characters - tail]);
    return out;
}

} // namespace

TestoMarks::TestoMarks(Editor& editor) : editor_(editor) {
    // Markers show as a line's background only when no margin shows them.
    for (int margin = 0, margins = editor_.Margins(); margin < margins; ++margin) {
        editor_.SetMarginMaskN(margin, 0);
        editor_.SetMarginWidthN(margin, 0);
    }
    editor_.SetMarginTypeN(textMargin, MarginType::Text);
    editor_.IndicSetStyle(boxIndicator, IndicatorStyle::Box);
    editor_.IndicSetOutlineAlpha(boxIndicator, Alpha::Opaque);
    // A small triangle under the place where moves are missing.
    editor_.IndicSetStyle(gapIndicator, IndicatorStyle::Point);
    editor_.SetIndicatorValue(1);
    // The margin's texts in the text's own font.
    const std::string font = editor_.StyleGetFont(defaultStyle);
    editor_.StyleSetFont(marginStyle, font.c_str());
    editor_.StyleSetSizeFractional(marginStyle, editor_.StyleGetSizeFractional(defaultStyle));
    // The mark after a line that lacks its last moves: the box's colour, in the text's font.
    editor_.StyleSetFont(missingStyle, font.c_str());
    editor_.StyleSetSizeFractional(missingStyle, editor_.StyleGetSizeFractional(defaultStyle));
    editor_.StyleSetBold(missingStyle, true);
    editor_.EOLAnnotationSetVisible(EOLAnnotationVisible::Standard);
    setColours(SystemColours{});
}

void TestoMarks::setColours(const SystemColours& colours) {
    // The marks' own colours where the text and its background stand out from them; otherwise
    // (high contrast, a dark scheme) the system's highlight colour, the marked lines underlined
    // in it rather than filled, so that their text keeps the system's own contrast.
    ownColours_ = !colours.highContrast && contrast(lineColour, colours.windowText) >= 4.5 &&
                  contrast(boxColour, colours.window) >= 3;
    const Colour mark = ownColours_ ? boxColour : colours.highlight;
    editor_.MarkerDefine(lineMarker,
                         ownColours_ ? MarkerSymbol::Background : MarkerSymbol::Underline);
    editor_.MarkerSetBack(lineMarker, ownColours_ ? lineColour : colours.highlight);
    editor_.IndicSetFore(boxIndicator, mark);
    editor_.IndicSetFore(gapIndicator, mark);
    editor_.StyleSetFore(missingStyle, mark);
    editor_.StyleSetBack(missingStyle, colours.window);
    // The margin in the face of the window's controls, as the rest of the window.
    editor_.StyleSetBack(marginStyle, colours.face);
    editor_.StyleSetFore(marginStyle, readableOn(colours.face, colours.faceText));
}

void TestoMarks::forget() {
    marks_.judge(TestoLines(editor_), {});
    shownNames_.clear();
    sizeMargin();
}

void TestoMarks::reportShown(std::string_view text, std::vector<std::string> logNames) {
    if (!enabled_ || logNames.empty()) {
        forget();
        return;
    }
    // Judged on the text just handed to the editor, split at once: asking the editor for a
    // million lines one by one costs several times more.
    marks_.judge(SplitLines(text), std::move(logNames));
    shownNames_.assign(marks_.logNames().begin(), marks_.logNames().end());
    sizeMargin();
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
    for (std::size_t log = 0; log < shownNames_.size(); ++log) {
        const std::string& name = marks_.logNames()[log];
        std::string& shown = shownNames_[log];
        shown = name;
        if (areaWidth_ > 0 && widthOf(name) > most) {
            // The most characters that still fit around the "…", found by halving.
            const std::vector<std::size_t> starts = characterStarts(name);
            std::size_t low = 0;
            std::size_t high = starts.size() - 2;
            while (low < high) {
                const std::size_t middle = (low + high + 1) / 2;
                if (widthOf(shortened(name, starts, middle)) <= most) {
                    low = middle;
                } else {
                    high = middle - 1;
                }
            }
            shown = shortened(name, starts, low);
        }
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
    std::string margin;
    for (std::size_t line = first; line < end; ++line) {
        const ReportMarks::Line shown = marks_.line(lines, line);
        const auto l = static_cast<Line>(line);

        margin.clear();
        if (shown.kind == ReportMarks::LineKind::deal) {
            margin += ' ';
            margin += std::to_string(shown.game);
        } else if (shown.kind == ReportMarks::LineKind::move) {
            margin += ' ';
            margin += shownNames_[shown.log];
        }
        if (editor_.MarginGetText(l) != margin) {
            editor_.MarginSetText(l, margin.empty() ? nullptr : margin.c_str());
            editor_.MarginSetStyle(l, marginStyle);
        }

        const bool marked = (editor_.MarkerGet(l) & (1 << lineMarker)) != 0;
        if (marked != shown.disagrees) {
            if (shown.disagrees) {
                editor_.MarkerAdd(l, lineMarker);
            } else {
                // Joined lines keep the markers of both: each is deleted on its own.
                do {
                    editor_.MarkerDelete(l, lineMarker);
                } while ((editor_.MarkerGet(l) & (1 << lineMarker)) != 0);
            }
        }

        const Position start = editor_.PositionFromLine(l);
        const Position stop = editor_.LineEndPosition(l);
        setRuns(boxIndicator, start, stop, shown.differences.changed);
        // A gap inside the line: a triangle under the move after it. After the line's last
        // move, where no character is drawn: a thin mark after the line's end.
        gapRuns_.clear();
        bool missingAtEnd = false;
        for (const std::size_t at : shown.differences.missing) {
            if (start + static_cast<Position>(at) < stop) {
                gapRuns_.push_back({at, at + 1});
            } else {
                missingAtEnd = true;
            }
        }
        setRuns(gapIndicator, start, stop, gapRuns_);
        const bool markedAtEnd = !editor_.EOLAnnotationGetText(l).empty();
        if (missingAtEnd != markedAtEnd) {
            editor_.EOLAnnotationSetText(l, missingAtEnd ? missingMark : nullptr);
            if (missingAtEnd) {
                editor_.EOLAnnotationSetStyle(l, missingStyle);
            }
        }
    }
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
    editor.CallTipCancel();
    editor.CallTipShow(at, text.c_str());
}

} // namespace ruk::ui
