/*
 * Puts a Scintilla editor inside a parent window and ties a ui::Editor to it. The window class is
 * registered first, since CreateWindowExW finds it by name, and the editor is connected last, when
 * there is a window to ask for its direct function and pointer.
 */
#include "ui/win32/testo.h"

#include "Scintilla.h"

#include <system_error>

namespace ruk::win32 {

void registerEditorClass(HINSTANCE instance) {
    // Tried once, on the first call, whose result stays: later calls ignore their `instance`, and
    // after a failure they throw without trying again.
    static const bool registered = Scintilla_RegisterClasses(instance) != 0;
    if (!registered) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot register the text area's window class");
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
    // On failure `editor` is left unconnected.
    if (handle_ == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot create the text area");
    }
    ui::connect(editor, SendMessageW(handle_, SCI_GETDIRECTSTATUSFUNCTION, 0, 0),
                SendMessageW(handle_, SCI_GETDIRECTPOINTER, 0, 0));
}

} // namespace ruk::win32
