// Files dropped on the window (WM_DROPFILES).
#pragma once

#include <windows.h>

#include <shellapi.h>

#include <string>
#include <vector>

namespace ruk::win32 {

// The files of `drop` as full paths in UTF-8, in the drop's order. Leaves freeing the drop
// (DragFinish) to the caller. Throws std::bad_alloc only.
std::vector<std::string> droppedFiles(HDROP drop);

} // namespace ruk::win32
