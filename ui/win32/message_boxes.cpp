#include "ui/win32/message_boxes.h"

#include "app/commands.h"
#include "ui/win32/wide.h"

#include <string>

namespace ruk::win32 {

namespace {

// A Yes/No message box has no Cancel button, and Windows then ignores Escape and greys the
// close button. The box is a dialog like any other: while the box waits, a hook on this thread
// catches the box as it is activated and makes its Cancel command (Escape, closing) mean No.
thread_local HHOOK boxHook = nullptr;
thread_local WNDPROC boxProcedure = nullptr;

LRESULT CALLBACK yesNoBoxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_COMMAND && LOWORD(wParam) == IDCANCEL) {
        EndDialog(box, IDNO);
        return 0;
    }
    return CallWindowProcW(boxProcedure, box, message, wParam, lParam);
}

LRESULT CALLBACK catchBox(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE && boxProcedure == nullptr) {
        const auto box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        GetClassNameW(box, className, 16);
        if (std::wstring_view(className) == L"#32770") {
            boxProcedure = reinterpret_cast<WNDPROC>(SetWindowLongPtrW(
                box, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&yesNoBoxProcedure)));
            // Closing the box is now an answer too.
            if (HMENU menu = GetSystemMenu(box, FALSE)) {
                EnableMenuItem(menu, SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
            }
        }
    }
    return CallNextHookEx(boxHook, code, wParam, lParam);
}

// Holds the hook for one box.
class BoxHook {
public:
    BoxHook() {
        boxProcedure = nullptr;
        boxHook = SetWindowsHookExW(WH_CBT, &catchBox, nullptr, GetCurrentThreadId());
    }
    ~BoxHook() {
        if (boxHook != nullptr) {
            UnhookWindowsHookEx(boxHook);
        }
        boxHook = nullptr;
        boxProcedure = nullptr;
    }
    BoxHook(const BoxHook&) = delete;
    BoxHook& operator=(const BoxHook&) = delete;
};

// A Yes/No box whose default button is `defaultButton` (an MB_DEFBUTTON value).
bool askYesOrNo(HWND owner, std::string_view question, std::string_view caption,
                UINT defaultButton) {
    const std::wstring text = widen(question);
    const std::wstring title = widen(caption);
    const BoxHook hook;
    return MessageBoxW(owner, text.c_str(), title.c_str(),
                       MB_YESNO | MB_ICONQUESTION | defaultButton | MB_APPLMODAL) == IDYES;
}

} // namespace

bool askYesNo(HWND owner, std::string_view question, std::string_view caption) {
    return askYesOrNo(owner, question, caption, MB_DEFBUTTON1);
}

bool askNoYes(HWND owner, std::string_view question, std::string_view caption) {
    return askYesOrNo(owner, question, caption, MB_DEFBUTTON2);
}

namespace {

void showBox(HWND owner, std::string_view text, UINT icon) {
    const std::wstring message = widen(text);
    const std::wstring title = widen(commands::errorBoxCaption);
    MessageBoxW(owner, message.c_str(), title.c_str(), MB_OK | icon | MB_APPLMODAL);
}

} // namespace

void showError(HWND owner, std::string_view text) {
    showBox(owner, text, MB_ICONSTOP);
}

void showWarning(HWND owner, std::string_view text) {
    showBox(owner, text, MB_ICONWARNING);
}

} // namespace ruk::win32
