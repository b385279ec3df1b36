// The report's marks in Testo, for display only (the text and what Save as writes never change):
// a margin on the left with the game's number beside its deal line and the log's name beside
// each move line, the move lines of a disagreeing game marked in colour, and a frame around each
// one's moves from the first difference on. What to show comes from ReportMarks
// (ui/report_marks.h); this draws it over the EDIT control.
//
// What the EDIT control allows: it colours no text of its own. So Testo is subclassed: the
// control keeps room on its left (EM_SETMARGINS) and paints itself, then the margin texts are
// drawn there, the rows of marked lines are tinted (ANDed with a light colour, which leaves dark
// text dark and is the same when done twice) both in the margin and behind the text, and the
// frames are drawn at the moves' places. Only the lines in view are drawn, after every paint of
// the control, so a million-line report costs no more to mark than a screenful.
//
// The marks follow the person's edits: the subclass sees each message that can edit the text,
// and after it judges again only the lines between where the selection was and where it is, a
// game's length around them (ReportMarks::edited), never the whole text.
#pragma once

#include "app/report_marks.h"
#include "ui/win32/testo_lines.h"

#include <windows.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::win32 {

class TestoMarks {
public:
    // Colours: behind the move lines of a disagreeing game, the frame around the moves from the
    // first difference on, and the margin's background.
    static constexpr COLORREF lineColour = RGB(255, 224, 224);
    static constexpr COLORREF frameColour = RGB(192, 0, 0);
    static constexpr COLORREF marginColour = RGB(236, 236, 236);

    TestoMarks() = default;
    ~TestoMarks();
    TestoMarks(const TestoMarks&) = delete;
    TestoMarks& operator=(const TestoMarks&) = delete;

    // Marks the EDIT control `testo` from now on: subclasses it. Throws std::system_error when
    // Windows cannot.
    void attach(HWND testo);

    // The control's font changed to `font` (the margin uses it too). Call after WM_SETFONT,
    // which sets the control's margins back to the font's own.
    void setFont(HFONT font);

    // Marks off, from the next report shown on: the text is shown as it is, with no margin (to
    // measure what marking costs).
    void setEnabled(bool enabled) noexcept { enabled_ = enabled; }
    bool enabled() const noexcept { return enabled_; }

    // Call before replacing the whole text: no marks and no margin until reportShown.
    void forget();
    // The whole text is about to become `shown` (UTF-8), a report of the logs named `logNames`
    // (none: not a report). Judges it all once and makes room for the margin. Throws
    // std::bad_alloc only.
    void reportShown(std::string_view shown, std::vector<std::string> logNames);
    // The control said its text changed (EN_CHANGE). The edits that the subclass sees are
    // followed there; any other change (none is known) has the whole text judged again.
    void textChanged();

    // F8 and Shift+F8: the caret to the deal line of the next or previous disagreeing game,
    // scrolled into view with its move lines. Nothing when no game disagrees.
    void goToNext();
    void goToPrevious();

    // What is drawn beside and over line `index` of the text as it is now: the margin's text
    // (UTF-8), whether the line is marked, and the frame as the line's characters (UTF-16 units)
    // boxFrom .. boxTo - 1, none when boxFrom == boxTo. Throws std::bad_alloc only.
    struct Shown {
        std::string margin;
        bool marked = false;
        std::size_t boxFrom = 0;
        std::size_t boxTo = 0;
        bool operator==(const Shown&) const = default;
    };
    Shown shown(std::size_t index) const;

    const ReportMarks& marks() const noexcept { return marks_; }
    // The margin's width in pixels (0 when there is no margin).
    int marginWidth() const noexcept { return marginWidth_; }

private:
    // What the control's text and selection were before a message that may edit it.
    struct Before {
        DWORD selectionStart = 0;
        DWORD selectionEnd = 0;
        std::size_t length = 0;
        std::size_t lines = 0;
    };

    static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    Before before() const;
    void followEdit(const Before& before);
    void judgeAll();
    Shown shown(const TestoLines& lines, std::size_t index) const;
    // Draws the margin and the marks of the lines in view over what the control painted.
    void paint();
    void sizeMargin();
    // Has the rows of lines `first` to `last` (npos: to the bottom) painted again, and the
    // whole margin.
    void repaint(std::size_t first, std::size_t last) const;
    // Has the whole margin painted again; returns the control's text area (the text's
    // rectangle) and its client area.
    struct Areas {
        RECT format{};
        RECT client{};
    };
    Areas invalidateMargin() const;
    // Has the rows whose marks are no longer what was drawn there painted again, and the margin.
    void repaintChanged();
    std::size_t caretLine() const;
    void goTo(std::size_t dealLine);
    bool marking() const noexcept { return !marks_.logNames().empty(); }

    HWND testo_ = nullptr;
    HFONT font_ = nullptr;
    int lineHeight_ = 16;
    int charWidth_ = 8;
    int marginWidth_ = 0;
    std::size_t sizedForGames_ = 0; // the game count the margin's width was set for
    LineBreaks breaks_;
    ReportMarks marks_;
    bool enabled_ = true;
    // Inside a message that may edit the text (nested messages are part of it).
    int editing_ = 0;
    bool changed_ = false;      // the text changed during that message
    bool paintPending_ = false; // and the control painted meanwhile
    // What the last paint drew on each row, from line drawnFirst_ on.
    std::vector<Shown> drawn_;
    std::size_t drawnFirst_ = 0;
};

} // namespace ruk::win32
