// A dialog box's template, made in memory, for the window's own boxes (the go-to box, the
// progress of a reading).
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace ruk::win32 {

// Predefined classes of a dialog template, by atom.
inline constexpr WORD buttonClass = 0x0080;
inline constexpr WORD editClass = 0x0081;
inline constexpr WORD staticClass = 0x0082;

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
        control(style, x, y, cx, cy, id);
        word(0xFFFF);
        word(classAtom);
        text(title);
        word(0); // no creation data
        ++words_[countAt_];
    }

    // The same for a control of the registered class `className` (a common control's).
    void add(const wchar_t* className, DWORD style, short x, short y, short cx, short cy, int id,
             const std::wstring& title) {
        control(style, x, y, cx, cy, id);
        text(className);
        text(title);
        word(0);
        ++words_[countAt_];
    }

    const DLGTEMPLATE* get() const noexcept {
        return reinterpret_cast<const DLGTEMPLATE*>(words_.data());
    }

private:
    void control(DWORD style, short x, short y, short cx, short cy, int id) {
        if (words_.size() % 2 != 0) {
            word(0);
        }
        dword(style | WS_CHILD | WS_VISIBLE);
        dword(0); // extended style
        for (const short value : {x, y, cx, cy}) {
            word(static_cast<WORD>(value));
        }
        word(static_cast<WORD>(id));
    }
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

} // namespace ruk::win32
