// Testo: the window's editable text area, which holds the output. It is a Scintilla editor (the
// window class "Scintilla", linked into the program); what it shows, its marks and its settings
// are set by the shared flow (ui/form.h) through the editor's own calls, and the marks that the
// window draws itself (the overlay of ui/testo_marks.h) are drawn over each part of it the editor
// has painted.
#pragma once

#include "ui/scintilla.h"
#include "ui/system_colours.h"
#include "ui/testo_marks.h"

#include <windows.h>

#include <string>

namespace ruk::win32 {

class TextArea {
public:
    TextArea() = default;
    ~TextArea();
    TextArea(const TextArea&) = delete;
    TextArea& operator=(const TextArea&) = delete;

    // Makes the editor, empty, as a child of `parent` with the child id `id`, and points `editor`
    // at it. Throws std::system_error when Windows cannot make it.
    void create(HWND parent, int id, ui::Editor& editor);

    // Draws the overlay of `marks` from the next paint on (nullptr: none).
    void setMarks(ui::TestoMarks* marks) noexcept { marks_ = marks; }

    HWND handle() const noexcept { return handle_; }

private:
    static LRESULT CALLBACK subclassProcedure(HWND window, UINT message, WPARAM wParam,
                                              LPARAM lParam, UINT_PTR id, DWORD_PTR self);
    // Draws the overlay into `region` of the editor, which it has just painted.
    void paintOverlay(HRGN region);
    // The fonts of the overlay, made again when the editor's font, size or DPI changed.
    void makeFonts();

    HWND handle_ = nullptr;
    ui::TestoMarks* marks_ = nullptr;
    HFONT font_ = nullptr;
    HFONT bold_ = nullptr;
    std::string fontFamily_;
    LONG fontHeight_ = 0;
};

// The system's colours, as the text areas take them.
ui::SystemColours systemColours();

// Registers Scintilla's window class for `instance`, once per program. Throws std::system_error.
void registerEditorClass(HINSTANCE instance);

} // namespace ruk::win32
