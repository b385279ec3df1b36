#include "ui/win32/wide.h"

#include <windows.h>

#include <climits>
#include <stdexcept>

namespace ruk::win32 {

namespace {

int checkedSize(std::size_t size) {
    if (size > INT_MAX) {
        throw std::length_error("Text too long");
    }
    return static_cast<int>(size);
}

} // namespace

std::wstring widen(std::string_view utf8) {
    std::wstring out;
    if (utf8.empty()) {
        return out;
    }
    const int size = checkedSize(utf8.size());
    // Never more UTF-16 units than bytes: one pass, no measuring pass.
    out.resize(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, out.data(), size);
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

std::string narrow(std::wstring_view wide) {
    std::string out;
    if (wide.empty()) {
        return out;
    }
    const int size = checkedSize(wide.size());
    // Three bytes at most per UTF-16 unit (a pair of two units gives four).
    const std::size_t most = wide.size() * 3;
    out.resize(most);
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), checkedSize(most),
                                      nullptr, nullptr);
    out.resize(static_cast<std::size_t>(n > 0 ? n : 0));
    return out;
}

} // namespace ruk::win32
