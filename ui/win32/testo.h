// Testo: the window's editable text area, which holds the output. The window's other parts reach
// it only through this class, so that what it shows and how can grow here alone.
//
// It is Windows' plain multi-line EDIT control, with both scroll bars and no wrapping. Why not
// RichEdit: measured side by side under wine (bench/win32_window_bench.sh --controls), filling
// and painting a report of 10,000 lines took 0.3 s in the EDIT control and 1 to 6 s in RichEdit;
// of 100,000 lines 2 s, where RichEdit had not finished after 5 minutes; of 1,000,000 lines 20 to
// 25 s, where RichEdit did not finish either. Once filled with 1,000,000 lines, the EDIT control
// goes to the end in 0.6 s and takes a typed character in 0.2 s.
//
// It shows the report's bytes as ui/report_text.h says (UTF-8, or one character per byte when
// they are not UTF-8) and gives them back for saving. The control holds no NUL character, so a
// NUL byte of the report is shown as the symbol U+2400 and saved back as NUL.
#pragma once

#include <windows.h>

#include <functional>
#include <string>
#include <string_view>

namespace ruk::win32 {

class TextArea {
public:
    TextArea() = default;
    TextArea(const TextArea&) = delete;
    TextArea& operator=(const TextArea&) = delete;

    // Makes the control, empty, as a child of `parent` with the child id `id`. Throws
    // std::system_error when Windows cannot make it.
    void create(HWND parent, int id);

    HWND handle() const noexcept { return handle_; }

    // Uses `font` (kept by the caller for as long as the control uses it).
    void setFont(HFONT font) const noexcept;

    // Replaces the whole text with `report`, in one call, as the text that editing starts from:
    // nothing to undo, the caret at the start. `beforeShowing`, if given, is first handed the
    // text as it is about to be shown (UTF-8). Throws std::bad_alloc, std::length_error, and
    // what `beforeShowing` throws (the text is then left as it was).
    void setOutput(std::string_view report,
                   const std::function<void(std::string_view shown)>& beforeShowing = {});

    // The output as it stands, in the report's own bytes, with the person's edits. Throws
    // std::bad_alloc and std::length_error.
    std::string outputBytes() const;

    // What Save as writes: outputBytes() with every line followed by CR LF. Throws
    // std::bad_alloc and std::length_error.
    std::string savedBytes() const;

    // The control's text as it shows it (UTF-16). Throws std::bad_alloc.
    std::wstring shownText() const;

private:
    // The shown text as UTF-8, with any NUL symbol of the report turned back into NUL.
    std::string editorText() const;

    HWND handle_ = nullptr;
    // The report was not UTF-8 and is shown one byte per character (ShownText::eightBit).
    bool eightBit_ = false;
    // The report held NUL bytes, shown as U+2400.
    bool nulShown_ = false;
};

// The character that stands for a NUL byte in Testo.
inline constexpr wchar_t nulSymbol = L'\x2400';

} // namespace ruk::win32
