// Windows' own find box (FindTextW), modeless, as the window and the records of a game use it: the
// text to look for, match case, up or down. It tells its owner what the person did through the
// registered message FINDMSGSTRING; what it reads and writes lives here, for as long as it is open.
#pragma once

#include "ui/find_text.h"

#include <windows.h>

#include <commdlg.h>

#include <array>
#include <optional>

namespace ruk::win32 {

class FindBox {
public:
    FindBox() = default;
    FindBox(const FindBox&) = delete;
    FindBox& operator=(const FindBox&) = delete;

    // The message the box sends its owner.
    static UINT message();

    // Opens the box owned by `owner`, filled with `search`; when it is open already, brings it to
    // the front with that text, selected. Throws std::runtime_error when Windows cannot open it.
    void open(HWND owner, const ui::Search& search);
    // The box while it is open, or nullptr.
    HWND handle() const noexcept { return box_; }
    // What the box sent (the message's lParam): the search of a Find Next, or nothing; when the box
    // is closing (Escape, Cancel), nothing, and handle() is nullptr from then on.
    std::optional<ui::Search> sent(const FINDREPLACEW& find);
    // The owner is gone, and the box with it.
    void forget() noexcept { box_ = nullptr; }

private:
    HWND box_ = nullptr;
    FINDREPLACEW findReplace_{};
    std::array<wchar_t, 1024> text_{};
};

} // namespace ruk::win32
