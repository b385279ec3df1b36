#include "ui/win32/testo.h"

#include "app/report_text.h"
#include "ui/win32/wide.h"

#include <algorithm>
#include <system_error>

namespace ruk::win32 {

void TextArea::create(HWND parent, int id) {
    // As the window's own design has it: both scroll bars, no wrapping, editable, first in the
    // tab order; the sunken edge of a text area.
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_TABSTOP | WS_HSCROLL | WS_VSCROLL |
                        ES_MULTILINE | ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL;
    handle_ = CreateWindowExW(
        WS_EX_CLIENTEDGE, L"EDIT", L"", style, 0, 0, 0, 0, parent,
        reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)),
        reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(parent, GWLP_HINSTANCE)), nullptr);
    if (handle_ == nullptr) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot create the text area");
    }
    // No limit but memory (the default is 32,767 characters).
    SendMessageW(handle_, EM_SETLIMITTEXT, 0, 0);
}

void TextArea::setFont(HFONT font) const noexcept {
    SendMessageW(handle_, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
}

void TextArea::setOutput(std::string_view report,
                         const std::function<void(std::string_view shown)>& beforeShowing) {
    std::wstring text;
    bool eightBit = false;
    {
        const ShownText shown = toShown(report);
        if (beforeShowing) {
            beforeShowing(shown.utf8);
        }
        eightBit = shown.eightBit;
        text = widen(shown.utf8);
    }
    eightBit_ = eightBit;
    nulShown_ = std::find(text.begin(), text.end(), L'\0') != text.end();
    if (nulShown_) {
        std::replace(text.begin(), text.end(), L'\0', nulSymbol);
    }
    SetWindowTextW(handle_, text.c_str());
    SendMessageW(handle_, EM_EMPTYUNDOBUFFER, 0, 0);
    SendMessageW(handle_, EM_SETMODIFY, FALSE, 0);
    SendMessageW(handle_, EM_SETSEL, 0, 0);
    SendMessageW(handle_, EM_SCROLLCARET, 0, 0);
}

std::wstring TextArea::shownText() const {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(handle_)) + 1, L'\0');
    const int n = GetWindowTextW(handle_, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return text;
}

std::string TextArea::editorText() const {
    std::wstring text = shownText();
    if (nulShown_) {
        std::replace(text.begin(), text.end(), nulSymbol, L'\0');
    }
    return narrow(text);
}

std::string TextArea::outputBytes() const {
    return fromShown(editorText(), eightBit_);
}

std::string TextArea::savedBytes() const {
    return ruk::savedBytes(editorText(), eightBit_);
}

} // namespace ruk::win32
