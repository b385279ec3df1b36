// ruk_box_text CAPTION [CLASS]: prints the text of the message box captioned CAPTION that is
// showing on this desktop, whichever program shows it, in UTF-8; exits with 1 when there is none.
// With CLASS, of the window of that class instead (TForm1: ruk.exe's status line). Lets the
// end-to-end test read a box of the real ruk.exe, run beside it under wine.
#include "ui/win32/wide.h"

#include <windows.h>

#include <cstdio>
#include <string>

namespace {

BOOL CALLBACK collectText(HWND child, LPARAM collected) {
    wchar_t className[16] = {};
    GetClassNameW(child, className, 16);
    if (std::wstring_view(className) == L"Static" &&
        (GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) != SS_ICON) {
        std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(child)) + 1, L'\0');
        text.resize(static_cast<std::size_t>(
            GetWindowTextW(child, text.data(), static_cast<int>(text.size()))));
        *reinterpret_cast<std::wstring*>(collected) += text;
    }
    return TRUE;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 && argc != 3) {
        std::fputs("usage: ruk_box_text CAPTION [CLASS]\n", stderr);
        return 2;
    }
    const std::wstring caption = ruk::win32::widen(argv[1]);
    const std::wstring windowClass = ruk::win32::widen(argc == 3 ? argv[2] : "#32770");
    const HWND box = FindWindowW(windowClass.c_str(), caption.c_str());
    if (box == nullptr) {
        std::fprintf(stderr, "ruk_box_text: no box captioned %s\n", argv[1]);
        return 1;
    }
    std::wstring text;
    EnumChildWindows(box, &collectText, reinterpret_cast<LPARAM>(&text));
    const std::string utf8 = ruk::win32::narrow(text);
    std::fwrite(utf8.data(), 1, utf8.size(), stdout);
    return 0;
}
