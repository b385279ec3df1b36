// The window's modal boxes: Windows' own message box, with the answers the window relies on.
#pragma once

#include <windows.h>

#include <string_view>

namespace ruk::win32 {

// Asks `question` in a modal box captioned `caption`, with the question icon and the buttons
// Yes (the default, on Return) and No (also on Escape and when the box is closed). Returns true
// only for Yes. Text in UTF-8. Throws std::bad_alloc only.
bool askYesNo(HWND owner, std::string_view question, std::string_view caption);

// The same with No the default: Return, Escape and closing the box all answer No. For what loses
// the person's work. Throws std::bad_alloc only.
bool askNoYes(HWND owner, std::string_view question, std::string_view caption);

// The error box: `text` (UTF-8) with the stop icon and an OK button, captioned "Ruk". Throws
// std::bad_alloc only.
void showError(HWND owner, std::string_view text);

// The same with the warning icon: for what went well but needs the person's eye.
void showWarning(HWND owner, std::string_view text);

} // namespace ruk::win32
