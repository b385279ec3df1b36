// OpenDialog1 and SaveDialog1: Windows' own file dialogs, with the window's settings.
#pragma once

#include <windows.h>

#include <string>
#include <string_view>
#include <vector>

namespace ruk::win32 {

// The file-open dialog: several files at once, starting in the current folder, no file-type
// filter, no read-only box, resizable. A typed name of a file that does not exist is accepted,
// so that reading it then fails with "File not found" naming it.
class OpenDialog {
public:
    // The size of the dialog's name buffer, in UTF-16 units: a selection that does not fit is
    // treated like a cancelled dialog.
    static constexpr std::size_t nameBufferSize = 65519;

    // Shows the dialog, modal to `owner`. True only when the person confirmed; Files then holds
    // the chosen files. False when cancelled, and when the dialog could not be shown. Throws
    // std::bad_alloc only.
    bool Execute(HWND owner);

    // The chosen files as full paths in UTF-8, in the dialog's order.
    std::vector<std::string> Files;
};

// The full paths of a selection as the open dialog returns it in its name buffer: either one
// full path, or a folder and then the names in it, each ended by a NUL, with one more NUL at the
// end. Throws std::bad_alloc only.
std::vector<std::wstring> chosenPaths(std::wstring_view buffer);

// The file-save dialog: starts in the current folder, no file-type filter, no read-only box,
// resizable, no question before an existing file is replaced. A name typed without extension
// gets ".txt" (commands::withDefaultExtension).
class SaveDialog {
public:
    // Shows the dialog, modal to `owner`. True only when the person confirmed; FileName then
    // holds the chosen file. False when cancelled, and when the dialog could not be shown.
    // Throws std::bad_alloc only.
    bool Execute(HWND owner);

    // The chosen file as a full path in UTF-8, its default extension added.
    std::string FileName;
};

} // namespace ruk::win32
