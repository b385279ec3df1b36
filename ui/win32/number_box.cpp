/*
 * Asks for a whole number in a modal dialog and checks what was typed. askNumber() hands the
 * dialog the address of an Asked on its own stack, which stays valid because the dialog call
 * returns only once the box has ended. boxProcedure() keeps that address in DWLP_USER and ends the
 * box only when numberIn() accepts the text or the person cancels.
 */
#include "ui/win32/number_box.h"

#include "ui/texts.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/wide.h"

#include <limits>
#include <string>
#include <system_error>
#include <vector>

namespace ruk::win32 {

namespace {

constexpr int fieldId = 100;
constexpr int promptId = 101;
// The longest number the field takes: every long long fits in 19 digits.
constexpr WPARAM mostDigits = 19;

// What the box is asked and what it answered.
struct Asked {
    long long least;
    long long most;
    long long offered;
    std::optional<long long> number;
};

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    // Null until WM_INITDIALOG has stored it, as Windows sends some messages before that one.
    auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        SendDlgItemMessageW(box, fieldId, EM_LIMITTEXT, mostDigits, 0);
        asked = reinterpret_cast<Asked*>(lParam);
        SetDlgItemTextW(box, fieldId, std::to_wstring(asked->offered).c_str());
        // The keyboard in the field, the first control that takes it, its text selected.
        return TRUE;
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const HWND field = GetDlgItem(box, fieldId);
            // One more than the length, for the null that GetWindowTextW writes: "42" needs 3
            // characters, and the resize cuts the string back to the 2 copied.
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
            asked->number = numberIn(text, asked->least, asked->most);
            if (asked->number) {
                EndDialog(box, IDOK);
            } else {
                // Asked again in place: the text selected, so that typing replaces it.
                MessageBeep(MB_ICONWARNING);
                // Moves the focus through the dialog manager rather than with SetFocus, so that
                // the default button's look stays right.
                SendMessageW(box, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
                SendMessageW(field, EM_SETSEL, 0, -1);
            }
            return TRUE;
        }
        case IDCANCEL:
            asked->number.reset();
            EndDialog(box, IDCANCEL);
            return TRUE;
        default:
            break;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

} // namespace

// Checks every character itself, since ES_NUMBER filters typing but not pasting. A sign is refused
// like any other non-digit, so no result is below 0 whatever `least` is.
std::optional<long long> numberIn(std::wstring_view text, long long least, long long most) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return std::nullopt;
    }
    // Cannot be npos, as a character other than a space was found above. A space between digits,
    // as in "1 2", stays in `digits` and is refused.
    const std::size_t last = text.find_last_not_of(L' ');
    const std::wstring_view digits = text.substr(first, last - first + 1);
    unsigned long long value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        const auto digit = static_cast<unsigned long long>(c - L'0');
        // Tests before multiplying, so that value * 10 + digit cannot wrap. With value
        // 1844674407370955161, a digit 5 passes and gives exactly the largest unsigned value; a
        // digit 6 lowers the limit to 1844674407370955160 and is refused.
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10) {
            return std::nullopt; // far beyond any range
        }
        value = value * 10 + digit;
    }
    // Keeps the conversion below from changing the value: from 9223372036854775808 up it does not
    // fit a long long.
    if (value > static_cast<unsigned long long>(std::numeric_limits<long long>::max())) {
        return std::nullopt;
    }
    const auto number = static_cast<long long>(value);
    if (number < least || number > most) {
        return std::nullopt;
    }
    return number;
}

std::optional<long long> askNumber(HWND owner, std::string_view prompt, std::string_view caption,
                                   long long least, long long most, long long offered) {
    DialogTemplate box(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 62,
                       widen(caption));
    box.add(staticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 166, 9, promptId, widen(prompt));
    // The first control with a tab stop, which is why the keyboard starts here and not on OK.
    box.add(editClass, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 166, 14, fieldId,
            L"");
    box.add(buttonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 40, 50, 14, IDOK, L"OK");
    box.add(buttonClass, BS_PUSHBUTTON | WS_TABSTOP, 123, 40, 50, 14, IDCANCEL,
            widen(ui::texts::cancel));
    Asked asked{least, most, offered, std::nullopt};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.get(), owner,
                                                   &boxProcedure, reinterpret_cast<LPARAM>(&asked));
    // The last error is read at once, before another call can replace it.
    if (answer == -1) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot show the box");
    }
    return answer == IDOK ? asked.number : std::nullopt;
}

} // namespace ruk::win32
