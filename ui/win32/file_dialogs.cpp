#include "ui/win32/file_dialogs.h"

#include "app/commands.h"
#include "ui/win32/wide.h"

#include <commdlg.h>

namespace ruk::win32 {

namespace {

// The current folder as a full path: where both dialogs start.
std::wstring currentFolder() {
    std::wstring folder(MAX_PATH, L'\0');
    for (;;) {
        const DWORD n = GetCurrentDirectoryW(static_cast<DWORD>(folder.size()), folder.data());
        if (n == 0) {
            return L".";
        }
        if (n < folder.size()) {
            folder.resize(n);
            return folder;
        }
        folder.resize(n);
    }
}

// What both dialogs share. No OFN_FILEMUSTEXIST and no OFN_PATHMUSTEXIST: a typed name goes to
// the command as it is, and the command reports what is wrong with it. No OFN_NOCHANGEDIR: as
// usual on Windows, the current folder follows the last folder chosen, and both dialogs start
// there next time.
OPENFILENAMEW commonSettings(HWND owner, std::wstring& names, const std::wstring& folder) {
    OPENFILENAMEW settings{};
    settings.lStructSize = sizeof settings;
    settings.hwndOwner = owner;
    settings.lpstrFilter = nullptr;
    settings.lpstrFile = names.data();
    settings.nMaxFile = static_cast<DWORD>(names.size());
    settings.lpstrInitialDir = folder.c_str();
    settings.Flags = OFN_EXPLORER | OFN_HIDEREADONLY | OFN_ENABLESIZING;
    return settings;
}

} // namespace

std::vector<std::wstring> chosenPaths(std::wstring_view buffer) {
    std::vector<std::wstring_view> parts;
    std::size_t start = 0;
    while (start < buffer.size() && buffer[start] != L'\0') {
        std::size_t end = buffer.find(L'\0', start);
        if (end == std::wstring_view::npos) {
            end = buffer.size();
        }
        parts.push_back(buffer.substr(start, end - start));
        start = end + 1;
    }
    std::vector<std::wstring> paths;
    if (parts.size() == 1) {
        paths.emplace_back(parts.front());
        return paths;
    }
    for (std::size_t i = 1; i < parts.size(); ++i) {
        std::wstring path(parts.front());
        if (!path.empty() && path.back() != L'\\' && path.back() != L'/') {
            path += L'\\';
        }
        path += parts[i];
        paths.push_back(std::move(path));
    }
    return paths;
}

bool OpenDialog::Execute(HWND owner) {
    std::wstring names(nameBufferSize, L'\0');
    const std::wstring folder = currentFolder();
    OPENFILENAMEW settings = commonSettings(owner, names, folder);
    settings.Flags |= OFN_ALLOWMULTISELECT;
    if (!GetOpenFileNameW(&settings)) {
        return false; // cancelled, or the selection did not fit (FNERR_BUFFERTOOSMALL)
    }
    Files.clear();
    for (const std::wstring& path : chosenPaths(names)) {
        Files.push_back(narrow(path));
    }
    return true;
}

bool SaveDialog::Execute(HWND owner) {
    std::wstring name(MAX_PATH * 4, L'\0');
    const std::wstring folder = currentFolder();
    OPENFILENAMEW settings = commonSettings(owner, name, folder);
    if (!GetSaveFileNameW(&settings)) {
        return false;
    }
    name.resize(name.find(L'\0'));
    FileName = commands::withDefaultExtension(narrow(name));
    return true;
}

} // namespace ruk::win32
