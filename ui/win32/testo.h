// Testo: the window's editable text area, which holds the output. It is a Scintilla editor (the
// window class "Scintilla", linked into the program); what it shows, its marks and its settings
// are set by the shared flow (ui/form.h) through the editor's own calls.
#pragma once

#include "ui/scintilla.h"

#include <windows.h>

namespace ruk::win32 {

class TextArea {
public:
    TextArea() = default;
    TextArea(const TextArea&) = delete;
    TextArea& operator=(const TextArea&) = delete;

    // Makes the editor, empty, as a child of `parent` with the child id `id`, and points `editor`
    // at it. Throws std::system_error when Windows cannot make it.
    void create(HWND parent, int id, ui::Editor& editor);

    HWND handle() const noexcept { return handle_; }

private:
    HWND handle_ = nullptr;
};

// Registers Scintilla's window class for `instance`, once per program. Throws std::system_error.
void registerEditorClass(HINSTANCE instance);

} // namespace ruk::win32
