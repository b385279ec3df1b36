#include "ui/win32/find_box.h"

#include "ui/win32/wide.h"

#include <dlgs.h>

#include <algorithm>
#include <stdexcept>
#include <string>

namespace ruk::win32 {

UINT FindBox::message() {
    static const UINT registered = RegisterWindowMessageW(FINDMSGSTRINGW);
    return registered;
}

void FindBox::open(HWND owner, const ui::Search& search) {
    // The text as far as the box's buffer holds it, never cut inside a character; the box takes
    // no NUL.
    const std::wstring text = widen(search.text);
    std::size_t length = std::min({text.size(), text.find(L'\0'), text_.size() - 1});
    if (length < text.size() && length > 0 && IS_HIGH_SURROGATE(text[length - 1])) {
        --length;
    }
    std::copy_n(text.begin(), length, text_.begin());
    text_[length] = L'\0';
    if (box_ != nullptr) {
        // Open already: brought to the front with the text to look for, selected.
        const HWND field = GetDlgItem(box_, edt1);
        SetWindowTextW(field, text_.data());
        SetActiveWindow(box_);
        SendMessageW(box_, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(field), TRUE);
        SendMessageW(field, EM_SETSEL, 0, -1);
        return;
    }
    findReplace_ = FINDREPLACEW{};
    findReplace_.lStructSize = sizeof findReplace_;
    findReplace_.hwndOwner = owner;
    findReplace_.lpstrFindWhat = text_.data();
    findReplace_.wFindWhatLen = static_cast<WORD>(text_.size() * sizeof(wchar_t));
    // Text, match case, up or down; no whole words, which the search does not take.
    findReplace_.Flags =
        FR_HIDEWHOLEWORD | (search.down ? FR_DOWN : 0) | (search.matchCase ? FR_MATCHCASE : 0);
    box_ = FindTextW(&findReplace_);
    if (box_ == nullptr) {
        throw std::runtime_error("Cannot open the find box");
    }
}

std::optional<ui::Search> FindBox::sent(const FINDREPLACEW& find) {
    if ((find.Flags & FR_DIALOGTERM) != 0) {
        box_ = nullptr;
        return std::nullopt;
    }
    if ((find.Flags & FR_FINDNEXT) == 0) {
        return std::nullopt;
    }
    ui::Search search;
    search.text = narrow(find.lpstrFindWhat);
    search.matchCase = (find.Flags & FR_MATCHCASE) != 0;
    search.down = (find.Flags & FR_DOWN) != 0;
    return search;
}

} // namespace ruk::win32
