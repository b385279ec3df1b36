#include "ui/win32/number_box.h"

#include "ui/texts.h"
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

// Predefined classes of a dialog template, by atom.
constexpr WORD buttonClass = 0x0080;
constexpr WORD editClass = 0x0081;
constexpr WORD staticClass = 0x0082;

// A dialog template in memory, as DialogBoxIndirectParamW takes it: the box, then each control
// on a DWORD boundary, all in 16-bit words (std::vector's storage is aligned for them).
class DialogTemplate {
public:
    // The box, `cx` by `cy` dialog units, captioned `caption`, in "MS Sans Serif" 8 (the
    // window's font).
    DialogTemplate(DWORD style, short cx, short cy, const std::wstring& caption) {
        dword(style | DS_SETFONT);
        dword(0); // extended style
        countAt_ = words_.size();
        word(0); // the number of controls, counted as they are added
        word(0); // x
        word(0); // y
        word(static_cast<WORD>(cx));
        word(static_cast<WORD>(cy));
        word(0); // no menu
        word(0); // the dialog class
        text(caption);
        word(8);
        text(L"MS Sans Serif");
    }

    // A control of the predefined class `classAtom` with the id `id` and the title `title`.
    void add(WORD classAtom, DWORD style, short x, short y, short cx, short cy, int id,
             const std::wstring& title) {
        if (words_.size() % 2 != 0) {
            word(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0); // extended style
        for (const short value : {x, y, cx, cy}) {
            word(static_cast<WORD>(value));
        }
        word(static_cast<WORD>(id));
        word(0xFFFF);
        word(classAtom);
        text(title);
        word(0); // no creation data
        ++words_[countAt_];
    }

    const DLGTEMPLATE* get() const noexcept {
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    void word(WORD value) { words_.push_back(value); }
    void dword(DWORD value) {
        word(LOWORD(value));
        word(HIWORD(value));
    }
    void text(const std::wstring& value) {
        for (const wchar_t c : value) {
            word(static_cast<WORD>(c));
        }
        word(0);
    }

    std::vector<WORD> words_;
    std::size_t countAt_ = 0;
};

// What the box is asked and what it answered.
struct Asked {
    long long least;
    long long most;
    std::optional<long long> number;
};

INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* asked = reinterpret_cast<Asked*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        SendDlgItemMessageW(box, fieldId, EM_LIMITTEXT, mostDigits, 0);
        return TRUE; // the keyboard in the field, the first control that takes it
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK: {
            const HWND field = GetDlgItem(box, fieldId);
            std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(field)) + 1, L'\0');
            text.resize(static_cast<std::size_t>(
                GetWindowTextW(field, text.data(), static_cast<int>(text.size()))));
            asked->number = numberIn(text, asked->least, asked->most);
            if (asked->number) {
                EndDialog(box, IDOK);
            } else {
                // Asked again in place: the text selected, so that typing replaces it.
                MessageBeep(MB_ICONWARNING);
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

std::optional<long long> numberIn(std::wstring_view text, long long least, long long most) {
    const std::size_t first = text.find_first_not_of(L' ');
    if (first == std::wstring_view::npos) {
        return std::nullopt;
    }
    const std::size_t last = text.find_last_not_of(L' ');
    const std::wstring_view digits = text.substr(first, last - first + 1);
    unsigned long long value = 0;
    for (const wchar_t c : digits) {
        if (c < L'0' || c > L'9') {
            return std::nullopt;
        }
        const auto digit = static_cast<unsigned long long>(c - L'0');
        if (value > (std::numeric_limits<unsigned long long>::max() - digit) / 10) {
            return std::nullopt; // far beyond any range
        }
        value = value * 10 + digit;
    }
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
                                   long long least, long long most) {
    DialogTemplate box(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 180, 62,
                       widen(caption));
    box.add(staticClass, SS_LEFT | SS_NOPREFIX, 7, 7, 166, 9, promptId, widen(prompt));
    box.add(editClass, ES_NUMBER | ES_AUTOHSCROLL | WS_BORDER | WS_TABSTOP, 7, 18, 166, 14, fieldId,
            L"");
    box.add(buttonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 69, 40, 50, 14, IDOK, L"OK");
    box.add(buttonClass, BS_PUSHBUTTON | WS_TABSTOP, 123, 40, 50, 14, IDCANCEL,
            widen(ui::texts::cancel));
    Asked asked{least, most, std::nullopt};
    const INT_PTR answer = DialogBoxIndirectParamW(GetModuleHandleW(nullptr), box.get(), owner,
                                                   &boxProcedure, reinterpret_cast<LPARAM>(&asked));
    if (answer == -1) {
        throw std::system_error(static_cast<int>(GetLastError()), std::system_category(),
                                "Cannot show the box");
    }
    return answer == IDOK ? asked.number : std::nullopt;
}

} // namespace ruk::win32
