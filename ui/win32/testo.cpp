/*
 * Puts a Scintilla editor in a child window and draws marks over it that the editor does not draw
 * itself. A subclass procedure sits in front of the editor's own: for a paint it notes the region
 * due, lets the editor paint, then draws the overlay into that same region. The marks' owner
 * supplies the text, places, colours and font, so drawing reads them afresh each time and keeps
 * only the two fonts between paints. The subclass holds a bare pointer to its TextArea, so
 * whichever of window and object ends first has to undo that link.
 */
#include "ui/win32/testo.h"

#include "ui/win32/dpi.h"
#include "ui/win32/wide.h"

#include "Scintilla.h"

#include <commctrl.h>

#include <cmath>
#include <system_error>

namespace ruk::win32 {

namespace {

// Windows knows a subclass by its procedure and this id together, so setting and removing it must
// use the same pair.
constexpr UINT_PTR overlaySubclass = 1;
// The raster operation "DPa": what is painted AND the brush, which turns white into the brush's
// colour and leaves dark text dark, as a background under the text would.
constexpr DWORD paintAndBrush = 0x00A000C9;

COLORREF colour(Scintilla::Colour c) {
    return static_cast<COLORREF>(c); // both are 0x00BBGGRR
}

// The minus sign asks for a character height rather than a cell height, which would include the
// internal leading. A face name too long for the field is cut to 31 characters and a null. The
// caller owns the font, which is null if Windows cannot make it.
HFONT makeFont(const std::string& family, LONG height, LONG weight) {
    LOGFONTW font{};
    font.lfHeight = -height;
    font.lfWeight = weight;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    lstrcpynW(font.lfFaceName, widen(family).c_str(), LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

} // namespace

void registerEditorClass(HINSTANCE instance) {
    static const bool registered = Scintilla_RegisterClasses(instance) != 0;
    if (!registered) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot register the text area's window class");
    }
}

// The handle is still set only if the window outlives this object; the subclass must then go, or
// the next message would reach a destroyed TextArea. The window itself is left to its parent.
TextArea::~TextArea() {
    if (handle_ != nullptr) {
        RemoveWindowSubclass(handle_, &TextArea::subclassProcedure, overlaySubclass);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (bold_ != nullptr) {
        DeleteObject(bold_);
    }
}

void TextArea::create(HWND parent, int id, ui::Editor& editor) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE));
    registerEditorClass(instance);
    // First in the tab order, with the sunken edge of a text area; the scroll bars are the
    // editor's own.
    handle_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"Scintilla", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_CLIPCHILDREN,
        0, 0, 0, 0, parent, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)), instance, nullptr);
    if (handle_ == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot create the text area");
    }
    // From here on the window keeps this object's address, so the object has to stay where it is.
    SetWindowSubclass(handle_, &TextArea::subclassProcedure, overlaySubclass,
                      reinterpret_cast<DWORD_PTR>(this));
    // Scintilla's direct function and pointer let calls reach the editor without a window message
    // each; the pointer holds only while this window exists.
    ui::connect(editor, SendMessageW(handle_, SCI_GETDIRECTSTATUSFUNCTION, 0, 0),
                SendMessageW(handle_, SCI_GETDIRECTPOINTER, 0, 0));
}

LRESULT CALLBACK TextArea::subclassProcedure(HWND window, UINT message, WPARAM wParam,
                                             LPARAM lParam, UINT_PTR, DWORD_PTR self) {
    auto& area = *reinterpret_cast<TextArea*>(self);
    if (message == WM_PAINT && area.marks_ != nullptr && !area.marks_->overlay().empty()) {
        // What the editor is about to paint, taken before it validates it.
        HRGN region = CreateRectRgn(0, 0, 0, 0);
        // FALSE leaves the background unerased, so asking for the region changes nothing on the
        // screen.
        const int kind = region != nullptr ? GetUpdateRgn(window, region, FALSE) : ERROR;
        const LRESULT result = DefSubclassProc(window, message, wParam, lParam);
        if (kind != ERROR && kind != NULLREGION) {
            // No exception may cross Windows' call of a window procedure: a mark that cannot be
            // drawn (out of memory) is left out of this paint.
            try {
                area.paintOverlay(region);
            } catch (...) {
            }
        }
        if (region != nullptr) {
            DeleteObject(region);
        }
        return result;
    }
    // The last message a window gets. Clearing the handle here keeps the destructor from touching
    // a window that is gone.
    if (message == WM_NCDESTROY) {
        RemoveWindowSubclass(window, &TextArea::subclassProcedure, overlaySubclass);
        area.handle_ = nullptr;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

void TextArea::makeFonts() {
    // The editor's own: its height in pixels from the points at the window's DPI.
    const std::string family = marks_->fontFamily();
    // A point is 1/72 inch: 10 points at 96 DPI give 13.33, rounded to 13 pixels, and at 144 DPI
    // exactly 20.
    const auto height = static_cast<LONG>(
        std::lround(marks_->fontPoints() * static_cast<double>(dpiOf(handle_)) / 72.0));
    // A null font never counts as up to date, so a failed creation is tried again at the next
    // paint.
    if (font_ != nullptr && family == fontFamily_ && height == fontHeight_) {
        return;
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (bold_ != nullptr) {
        DeleteObject(bold_);
    }
    font_ = makeFont(family, height, FW_NORMAL);
    bold_ = makeFont(family, height, FW_BOLD);
    fontFamily_ = family;
    fontHeight_ = height;
}

void TextArea::paintOverlay(HRGN region) {
    makeFonts();
    // The device context and the brush go back to Windows however this ends.
    struct Drawing {
        HWND window;
        HDC dc;
        HBRUSH line;
        int saved;
        // Restoring the context first takes the brush and fonts out of it; GDI does not properly
        // delete a brush that is still selected.
        ~Drawing() {
            if (dc != nullptr) {
                RestoreDC(dc, saved);
                ReleaseDC(window, dc);
            }
            if (line != nullptr) {
                DeleteObject(line);
            }
        }
    };
    const HDC dc = GetDC(handle_);
    const ui::TestoMarks::Colours& colours = marks_->colours();
    const Drawing drawing{handle_, dc, CreateSolidBrush(colour(colours.line)),
                          dc != nullptr ? SaveDC(dc) : 0};
    if (dc == nullptr) {
        return;
    }
    RECT client{};
    GetClientRect(handle_, &client);
    RECT painted{};
    GetRgnBox(region, &painted);
    // A context from GetDC covers the whole client area, not just what was repainted. Without this
    // clip, text would be drawn again over its earlier copy and its smoothed edges would thicken.
    // Windows copies the region, so the caller still deletes its own.
    SelectClipRgn(dc, region);
    SetBkMode(dc, TRANSPARENT);
    SetTextAlign(dc, TA_TOP | TA_LEFT);
    const std::wstring missing = widen(ui::TestoMarks::missingMark);
    for (const ui::TestoMarks::Overlay& over : marks_->overlay()) {
        const ui::TestoMarks::Place place = marks_->placeOf(over);
        // Bottoms are exclusive: a line ending at 40 does not touch a region starting at 40. This
        // test uses the region's bounding box, and the clip does the exact cutting.
        if (place.bottom <= painted.top || place.top >= painted.bottom) {
            continue; // not painted now: as drawn before
        }
        if (over.marked && drawing.line != nullptr) {
            // Two pixels under the line, as Scintilla underlines a line; or a background.
            SelectObject(dc, drawing.line);
            if (colours.underlined) {
                // For a line whose bottom is 40 this fills pixel rows 38 and 39, from the text's
                // left edge to the window's right.
                PatBlt(dc, place.textLeft, place.bottom - 2, client.right - place.textLeft, 2,
                       PATCOPY);
            } else {
                PatBlt(dc, place.textLeft, place.top, client.right - place.textLeft,
                       place.bottom - place.top, paintAndBrush);
            }
        }
        if (!over.margin.empty()) {
            const std::wstring text = widen(over.margin);
            // The rectangle only clips, so a margin text that is too wide stops where the line's
            // text begins.
            const RECT margin{0, place.top, place.textLeft, place.bottom};
            SelectObject(dc, font_);
            SetTextColor(dc, colour(colours.margin));
            ExtTextOutW(dc, 0, place.top, ETO_CLIPPED, &margin, text.c_str(),
                        static_cast<UINT>(text.size()), nullptr);
        }
        // A negative position means there is no place to draw the mark.
        if (over.missingAtEnd && place.endMark >= 0) {
            SelectObject(dc, bold_);
            SetTextColor(dc, colour(colours.mark));
            TextOutW(dc, place.endMark, place.top, missing.c_str(),
                     static_cast<int>(missing.size()));
        }
    }
}

ui::SystemColours systemColours() {
    const auto colour = [](int index) {
        const COLORREF c = GetSysColor(index);
        return ui::rgb(GetRValue(c), GetGValue(c), GetBValue(c));
    };
    ui::SystemColours colours;
    colours.window = colour(COLOR_WINDOW);
    colours.windowText = colour(COLOR_WINDOWTEXT);
    colours.highlight = colour(COLOR_HIGHLIGHT);
    colours.highlightText = colour(COLOR_HIGHLIGHTTEXT);
    colours.face = colour(COLOR_BTNFACE);
    colours.faceText = colour(COLOR_BTNTEXT);
    colours.tip = colour(COLOR_INFOBK);
    colours.tipText = colour(COLOR_INFOTEXT);
    HIGHCONTRASTW contrast{};
    contrast.cbSize = sizeof contrast;
    // Windows needs the structure's size set before the call. If the call fails, the flags are not
    // looked at and high contrast counts as off.
    colours.highContrast =
        SystemParametersInfoW(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
    return colours;
}

} // namespace ruk::win32
