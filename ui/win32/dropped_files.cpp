/*
 * Reads each path of a drop in two calls, first its length, then its text.
 */
#include "ui/win32/dropped_files.h"

#include "ui/win32/wide.h"

namespace ruk::win32 {

std::vector<std::string> droppedFiles(HDROP drop) {
    std::vector<std::string> paths;
    const UINT count = DragQueryFileW(drop, 0xFFFFFFFF, nullptr, 0);
    paths.reserve(count);
    for (UINT i = 0; i < count; ++i) {
        // The length excludes the NUL, so one unit is added for it and the resize cuts it off.
        std::wstring path(DragQueryFileW(drop, i, nullptr, 0) + 1, L'\0');
        path.resize(DragQueryFileW(drop, i, path.data(), static_cast<UINT>(path.size())));
        paths.push_back(narrow(path));
    }
    return paths;
}

} // namespace ruk::win32
