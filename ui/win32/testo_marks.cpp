#include "ui/win32/testo_marks.h"

#include "app/commands.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <algorithm>
#include <system_error>
#include <utility>

namespace ruk::win32 {

namespace {

constexpr UINT_PTR subclassId = 1;
// The brush ANDed with what is on the screen (the raster operation DPa).
constexpr DWORD tintOperation = 0x00A000C9;

std::size_t lineCount(HWND edit) {
    return static_cast<std::size_t>(
        std::max<LRESULT>(1, SendMessageW(edit, EM_GETLINECOUNT, 0, 0)));
}

std::size_t lineOf(HWND edit, std::size_t character) {
    return static_cast<std::size_t>(
        std::max<LRESULT>(0, SendMessageW(edit, EM_LINEFROMCHAR, character, 0)));
}

std::size_t textLength(HWND edit) {
    return static_cast<std::size_t>(std::max(0, GetWindowTextLengthW(edit)));
}

// The UTF-16 units of UTF-8 text: one per character, two for those past U+FFFF.
std::size_t utf16Length(std::string_view utf8) {
    std::size_t units = 0;
    for (const char c : utf8) {
        const auto byte = static_cast<unsigned char>(c);
        if ((byte & 0xC0) != 0x80) {
            units += byte >= 0xF0 ? 2 : 1;
        }
    }
    return units;
}

// Messages after which the control's text may have changed: keys, typed characters, the
// clipboard, undo, and the control's own context menu, whose commands run inside it.
bool mayEdit(UINT message) {
    switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_CHAR:
    case WM_SYSCHAR:
    case WM_UNICHAR:
    case WM_IME_CHAR:
    case WM_IME_COMPOSITION:
    case WM_IME_ENDCOMPOSITION:
    case WM_PASTE:
    case WM_CUT:
    case WM_CLEAR:
    case WM_UNDO:
    case EM_UNDO:
    case EM_REPLACESEL:
    case WM_CONTEXTMENU:
        return true;
    default:
        return false;
    }
}

// The width of the first `length` characters of `line` as the control draws them (tabs at its
// default stops).
int widthOf(HDC dc, std::wstring_view line, std::size_t length) {
    length = std::min(length, line.size());
    if (length == 0) {
        return 0;
    }
    const int n = static_cast<int>(std::min<std::size_t>(length, 0x7FFFFFFF));
    if (line.substr(0, length).find(L'\t') != std::wstring_view::npos) {
        return LOWORD(GetTabbedTextExtentW(dc, line.data(), n, 0, nullptr));
    }
    SIZE size{};
    GetTextExtentPoint32W(dc, line.data(), n, &size);
    return size.cx;
}

// GDI objects made for one paint.
class Gdi {
public:
    explicit Gdi(HGDIOBJ object) : object_(object) {}
    ~Gdi() {
        if (object_ != nullptr) {
            DeleteObject(object_);
        }
    }
    Gdi(const Gdi&) = delete;
    Gdi& operator=(const Gdi&) = delete;
    template <typename T> T get() const { return static_cast<T>(object_); }

private:
    HGDIOBJ object_;
};

} // namespace

TestoMarks::~TestoMarks() {
    if (testo_ != nullptr) {
        RemoveWindowSubclass(testo_, &TestoMarks::subclassProcedure, subclassId);
    }
}

void TestoMarks::attach(HWND testo) {
    breaks_ = lineBreaks();
    if (!SetWindowSubclass(testo, &TestoMarks::subclassProcedure, subclassId,
                           reinterpret_cast<DWORD_PTR>(this))) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot mark the text area");
    }
    testo_ = testo;
}

void TestoMarks::setFont(HFONT font) {
    font_ = font;
    if (const HDC dc = GetDC(testo_)) {
        const HGDIOBJ old = SelectObject(dc, font_);
        TEXTMETRICW metrics{};
        if (GetTextMetricsW(dc, &metrics)) {
            lineHeight_ = std::max<int>(1, metrics.tmHeight);
            charWidth_ = std::max<int>(1, metrics.tmAveCharWidth);
        }
        SelectObject(dc, old);
        ReleaseDC(testo_, dc);
    }
    sizeMargin();
}

void TestoMarks::forget() {
    marks_.judge(ShownLines({}, breaks_), {});
    drawn_.clear();
    sizeMargin();
}

void TestoMarks::reportShown(std::string_view shown, std::vector<std::string> logNames) {
    if (!enabled_ || logNames.empty()) {
        forget();
        return;
    }
    drawn_.clear();
    marks_.judge(ShownLines(shown, breaks_), std::move(logNames));
    sizeMargin();
}

void TestoMarks::textChanged() {
    if (editing_ > 0) {
        changed_ = true;
    } else if (marking()) {
        judgeAll();
    }
}

void TestoMarks::judgeAll() {
    std::wstring wide(textLength(testo_) + 1, L'\0');
    wide.resize(static_cast<std::size_t>(
        std::max(0, GetWindowTextW(testo_, wide.data(), static_cast<int>(wide.size())))));
    const std::string text = narrow(wide);
    wide = std::wstring();
    std::vector<std::string> names(marks_.logNames().begin(), marks_.logNames().end());
    marks_.judge(ShownLines(text, breaks_), std::move(names));
    if (std::to_string(marks_.games()).size() != std::to_string(sizedForGames_).size()) {
        sizeMargin();
    }
    InvalidateRect(testo_, nullptr, TRUE);
}

TestoMarks::Before TestoMarks::before() const {
    Before state;
    SendMessageW(testo_, EM_GETSEL, reinterpret_cast<WPARAM>(&state.selectionStart),
                 reinterpret_cast<LPARAM>(&state.selectionEnd));
    state.length = textLength(testo_);
    state.lines = lineCount(testo_);
    return state;
}

void TestoMarks::followEdit(const Before& before) {
    // Whatever the message did, it replaced one stretch of the text with another: the text before
    // the stretch and after it stayed as it was. The stretch starts at most two characters (a line
    // break, taken back) before the selection it found or the one it left, and ends at most two
    // after the one it left, or after the end of the one it found, moved by what was added.
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(testo_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    const std::size_t length = textLength(testo_);
    const std::size_t lines = lineCount(testo_);
    const auto grown = static_cast<long long>(length) - static_cast<long long>(before.length);
    const std::size_t low = std::min<std::size_t>(before.selectionStart, start);
    const std::size_t from = low >= 2 ? low - 2 : 0;
    const long long high = std::clamp<long long>(
        std::max<long long>(end, static_cast<long long>(before.selectionEnd) + grown) + 2, 0,
        static_cast<long long>(length));
    const std::size_t first = lineOf(testo_, from);
    const std::size_t last = lineOf(testo_, static_cast<std::size_t>(high));
    const std::size_t added = last - std::min(first, last) + 1;
    const long long removed =
        static_cast<long long>(added) -
        (static_cast<long long>(lines) - static_cast<long long>(before.lines));
    if (removed < 1 || first + static_cast<std::size_t>(removed) > before.lines) {
        judgeAll(); // not one stretch after all: never seen, but the marks must be right
        return;
    }
    marks_.edited(TestoLines(testo_, breaks_), first, static_cast<std::size_t>(removed), added);
    if (std::to_string(marks_.games()).size() != std::to_string(sizedForGames_).size()) {
        sizeMargin(); // and everything is painted again
        return;
    }
    if (lines != before.lines) {
        // The control paints the lines from the edit down again; the numbers in the margin of
        // the games after it may have changed too.
        repaint(first, static_cast<std::size_t>(-1));
        return;
    }
    repaintChanged();
}

TestoMarks::Areas TestoMarks::invalidateMargin() const {
    Areas areas;
    SendMessageW(testo_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&areas.format));
    GetClientRect(testo_, &areas.client);
    RECT margin{areas.client.left, areas.client.top, areas.format.left, areas.client.bottom};
    InvalidateRect(testo_, &margin, FALSE);
    return areas;
}

void TestoMarks::repaintChanged() {
    // The rows whose marks are no longer what was drawn there; the margin always, since a game's
    // number anywhere below may have changed.
    const Areas areas = invalidateMargin();
    const RECT& format = areas.format;
    const RECT& client = areas.client;
    const TestoLines lines(testo_, breaks_);
    for (std::size_t row = 0; row < drawn_.size(); ++row) {
        const std::size_t index = drawnFirst_ + row;
        if (index >= lines.count() || shown(lines, index) != drawn_[row]) {
            const int top = format.top + static_cast<int>(row) * lineHeight_;
            RECT changed{client.left, top, client.right, top + lineHeight_};
            InvalidateRect(testo_, &changed, TRUE);
        }
    }
}

void TestoMarks::repaint(std::size_t first, std::size_t last) const {
    const Areas areas = invalidateMargin();
    const RECT& format = areas.format;
    const RECT& client = areas.client;
    const auto top = static_cast<std::size_t>(SendMessageW(testo_, EM_GETFIRSTVISIBLELINE, 0, 0));
    if (last < top) {
        return;
    }
    const auto rowOf = [&](std::size_t line) {
        const std::size_t row = line > top ? line - top : 0;
        return format.top + static_cast<int>(std::min<std::size_t>(row, 0x7FFF)) * lineHeight_;
    };
    RECT rows{client.left, std::max(client.top, rowOf(first)), client.right,
              last == static_cast<std::size_t>(-1)
                  ? client.bottom
                  : std::min(client.bottom, rowOf(last) + lineHeight_)};
    if (rows.top < rows.bottom) {
        InvalidateRect(testo_, &rows, TRUE);
    }
}

TestoMarks::Shown TestoMarks::shown(std::size_t index) const {
    return shown(TestoLines(testo_, breaks_), index);
}

TestoMarks::Shown TestoMarks::shown(const TestoLines& lines, std::size_t index) const {
    Shown shown;
    if (!marking() || index >= lines.count()) {
        return shown;
    }
    const ReportMarks::Line line = marks_.line(lines, index);
    shown.margin = marks_.marginText(line);
    shown.marked = line.disagrees;
    if (line.boxFrom < line.boxTo) {
        const std::string_view text = lines.line(index);
        shown.boxFrom = utf16Length(text.substr(0, line.boxFrom));
        shown.boxTo =
            shown.boxFrom + utf16Length(text.substr(line.boxFrom, line.boxTo - line.boxFrom));
    }
    return shown;
}

void TestoMarks::sizeMargin() {
    sizedForGames_ = marks_.games();
    if (!marking()) {
        marginWidth_ = 0;
        SendMessageW(testo_, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(EC_USEFONTINFO, 0));
        InvalidateRect(testo_, nullptr, TRUE);
        return;
    }
    int widest = 0;
    if (const HDC dc = GetDC(testo_)) {
        const HGDIOBJ old = SelectObject(dc, font_);
        const auto width = [dc](const std::wstring& text) {
            SIZE size{};
            GetTextExtentPoint32W(dc, text.data(), static_cast<int>(text.size()), &size);
            return static_cast<int>(size.cx);
        };
        widest = width(
            std::wstring(std::to_string(std::max<std::size_t>(1, sizedForGames_)).size(), L'9'));
        for (const std::string& name : marks_.logNames()) {
            widest = std::max(widest, width(widen(name)));
        }
        SelectObject(dc, old);
        ReleaseDC(testo_, dc);
    }
    // Half a character before the text and one and a half after it.
    marginWidth_ = widest + 2 * charWidth_;
    SendMessageW(testo_, EM_SETMARGINS, EC_LEFTMARGIN, MAKELPARAM(marginWidth_, 0));
    InvalidateRect(testo_, nullptr, TRUE);
}

void TestoMarks::paint() {
    if (!marking()) {
        return;
    }
    if (editing_ > 0) {
        paintPending_ = true; // drawn once the edit has been followed
        return;
    }
    RECT client{};
    GetClientRect(testo_, &client);
    RECT format{};
    SendMessageW(testo_, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const TestoLines lines(testo_, breaks_);
    const auto first = static_cast<std::size_t>(SendMessageW(testo_, EM_GETFIRSTVISIBLELINE, 0, 0));
    const auto rows = static_cast<std::size_t>(
        std::max(0L, (format.bottom - format.top + lineHeight_ - 1) / lineHeight_));
    drawn_.clear();
    drawnFirst_ = first;
    for (std::size_t row = 0; row < rows && first + row < lines.count(); ++row) {
        drawn_.push_back(shown(lines, first + row));
    }
    // Where the text's first column is: the format rectangle, less the horizontal scrolling.
    const LRESULT origin = SendMessageW(testo_, EM_POSFROMCHAR, 0, 0);
    const int left = origin == -1 ? format.left : static_cast<short>(LOWORD(origin));

    const HDC dc = GetDC(testo_);
    if (dc == nullptr) {
        return;
    }
    // The caret is drawn by inverting the screen: hidden while the screen changes under it.
    const bool caretHidden = HideCaret(testo_) != FALSE;
    const int saved = SaveDC(dc);
    SelectObject(dc, font_);
    const Gdi marginBrush(CreateSolidBrush(marginColour));
    const Gdi lineBrush(CreateSolidBrush(lineColour));
    const Gdi framePen(CreatePen(PS_SOLID, 1, frameColour));

    // The margin: each line's text, on the line's colour for a marked line.
    RECT margin{client.left, client.top, format.left, client.bottom};
    FillRect(dc, &margin, marginBrush.get<HBRUSH>());
    SetBkMode(dc, TRANSPARENT);
    SetTextColor(dc, GetSysColor(COLOR_WINDOWTEXT));
    for (std::size_t row = 0; row < drawn_.size(); ++row) {
        const Shown& line = drawn_[row];
        const int top = format.top + static_cast<int>(row) * lineHeight_;
        RECT cell{margin.left, top, margin.right, top + lineHeight_};
        if (line.marked) {
            FillRect(dc, &cell, lineBrush.get<HBRUSH>());
        }
        if (!line.margin.empty()) {
            const std::wstring text = widen(line.margin);
            cell.left += charWidth_ / 2;
            DrawTextW(dc, text.data(), static_cast<int>(text.size()), &cell,
                      DT_LEFT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        }
    }

    // Over the text: the marked rows tinted, the frames drawn.
    IntersectClipRect(dc, format.left, format.top, format.right, format.bottom);
    SelectObject(dc, lineBrush.get<HBRUSH>());
    SelectObject(dc, framePen.get<HPEN>());
    for (std::size_t row = 0; row < drawn_.size(); ++row) {
        const Shown& line = drawn_[row];
        if (!line.marked) {
            continue;
        }
        const int top = format.top + static_cast<int>(row) * lineHeight_;
        PatBlt(dc, format.left, top, format.right - format.left, lineHeight_, tintOperation);
        if (line.boxFrom < line.boxTo) {
            const std::wstring_view text = lines.wideLine(first + row);
            const int from = left + widthOf(dc, text, line.boxFrom);
            const int to = left + widthOf(dc, text, line.boxTo);
            const HGDIOBJ brush = SelectObject(dc, GetStockObject(NULL_BRUSH));
            Rectangle(dc, from, top, to + 1, top + lineHeight_);
            SelectObject(dc, brush);
        }
    }
    RestoreDC(dc, saved);
    if (caretHidden) {
        ShowCaret(testo_);
    }
    ReleaseDC(testo_, dc);
}

std::size_t TestoMarks::caretLine() const {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(testo_, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return lineOf(testo_, start);
}

void TestoMarks::goToNext() {
    goTo(marks_.nextDisagreement(caretLine()));
}

void TestoMarks::goToPrevious() {
    goTo(marks_.previousDisagreement(caretLine()));
}

void TestoMarks::goTo(std::size_t dealLine) {
    if (dealLine == ReportMarks::npos) {
        return;
    }
    const auto caretTo = [this](std::size_t line) {
        const LRESULT at = SendMessageW(testo_, EM_LINEINDEX, line, 0);
        SendMessageW(testo_, EM_SETSEL, at, at);
        SendMessageW(testo_, EM_SCROLLCARET, 0, 0);
    };
    // The game's last line into view first, then its deal line, where the caret stays.
    caretTo(std::min(marks_.lastLineOf(dealLine), lineCount(testo_) - 1));
    caretTo(dealLine);
}

LRESULT CALLBACK TestoMarks::subclassProcedure(HWND window, UINT message, WPARAM wParam,
                                               LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto* marks = reinterpret_cast<TestoMarks*>(self);
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &TestoMarks::subclassProcedure, subclassId);
        marks->testo_ = nullptr;
        return DefSubclassProc(window, message, wParam, lParam);
    }
    return marks->handle(message, wParam, lParam);
}

LRESULT TestoMarks::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // What goes wrong here (memory) cannot leave through Windows: the marks go, and the error
    // box says why.
    const auto failed = [this] {
        const std::string text = commands::currentErrorText();
        try {
            forget();
        } catch (...) {
        }
        showError(GetParent(testo_), text);
    };
    if (message == WM_PAINT) {
        const LRESULT result = DefSubclassProc(testo_, message, wParam, lParam);
        try {
            paint();
        } catch (...) {
            failed();
        }
        return result;
    }
    if (!mayEdit(message) || !marking() || editing_ > 0) {
        return DefSubclassProc(testo_, message, wParam, lParam);
    }
    const Before state = before();
    changed_ = false;
    paintPending_ = false;
    ++editing_;
    const LRESULT result = DefSubclassProc(testo_, message, wParam, lParam);
    --editing_;
    try {
        if (changed_) {
            followEdit(state);
        }
        if (paintPending_) {
            paint();
        }
    } catch (...) {
        failed();
    }
    return result;
}

} // namespace ruk::win32
