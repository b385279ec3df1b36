// Testo's text line by line, as the EDIT control itself numbers its lines, for judging the games
// of the report (report/blocks.h) and drawing their marks.
//
// Why not the report's own line splitting: the control breaks lines at CR LF always, but at a
// lone LF or a lone CR only on some versions of Windows (and of wine). A mark drawn on the line
// the control shows must be judged on that same line, so the text is split here by the control's
// own rules, found once by asking a hidden control.
#pragma once

#include "report/blocks.h"

#include <windows.h>

#include <cstddef>
#include <deque>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::win32 {

// Where the EDIT control breaks lines besides CR LF.
struct LineBreaks {
    bool atLf = true;
    bool atCr = false;
};

// The rules of this system's EDIT control, found with a hidden control the first time (later
// calls return them at once). Never fails: CR LF and LF when no control can be made.
LineBreaks lineBreaks();

// The length of the line break that starts at `text[at]` by `rules`: 2 for CR LF, 1 for a lone
// LF or CR that breaks a line, 0 for anything else.
template <typename Char>
std::size_t breakAt(std::basic_string_view<Char> text, std::size_t at, LineBreaks rules) noexcept {
    const Char c = text[at];
    if (c == Char('\r')) {
        if (at + 1 < text.size() && text[at + 1] == Char('\n')) {
            return 2;
        }
        return rules.atCr ? 1 : 0;
    }
    return c == Char('\n') && rules.atLf ? 1 : 0;
}

// UTF-8 text in one piece, split as the control will split it once it holds that text. Finds
// every line at once: one allocation, of one offset per line. Throws std::bad_alloc only.
class ShownLines final : public TextLines {
public:
    ShownLines(std::string_view text, LineBreaks rules);
    std::size_t count() const override { return starts_.size(); }
    std::string_view line(std::size_t index) const override;

private:
    std::string_view text_;
    std::vector<std::size_t> starts_; // where each line starts; each ends at its break
    LineBreaks rules_;
};

// The lines of the text an EDIT control holds now, read out of the control as they are asked
// for (in UTF-8, for judging) and kept for as long as this object lives; the control's text must
// not change meanwhile. Why read a stretch at a time: under wine, finding a line's place in the
// control (EM_LINEINDEX) walks its lines from the first, about a millisecond in the middle of a
// million; so the place of one line is asked for and the lines after it are found in the text
// itself. Throws std::bad_alloc only.
class TestoLines final : public TextLines {
public:
    TestoLines(HWND edit, LineBreaks rules);
    std::size_t count() const override { return count_; }
    std::string_view line(std::size_t index) const override;
    // The same line as the control holds it (UTF-16).
    std::wstring_view wideLine(std::size_t index) const;

private:
    struct Line {
        std::size_t index = 0;
        std::wstring wide;
        std::string utf8;
    };
    const Line& find(std::size_t index) const;
    // Copies lines `index` onwards out of the control, starting at character `start`.
    const Line& copyFrom(std::size_t index, std::size_t start) const;

    HWND edit_;
    LineBreaks rules_;
    std::size_t count_;
    mutable std::deque<Line> lines_; // a deque: the lines before stay where they are
    // Where the next line after the last one copied starts, to go on from there.
    mutable std::size_t nextIndex_ = static_cast<std::size_t>(-1);
    mutable std::size_t nextStart_ = 0;
};

} // namespace ruk::win32
