// Windows only: conversion between the program's UTF-8 text and the system's UTF-16.
#pragma once

#include <windows.h>

#include <climits>
#include <string>
#include <string_view>

namespace ruk::platform {

// Converts UTF-8 to UTF-16 into `out`. Returns false, leaving `out` unspecified, when `utf8` is
// not valid UTF-8 or holds a NUL byte (no file name can). Throws std::bad_alloc.
inline bool toWide(std::string_view utf8, std::wstring& out) {
    out.clear();
    if (utf8.empty()) {
        return true;
    }
    if (utf8.size() > INT_MAX || utf8.find('\0') != std::string_view::npos) {
        return false;
    }
    const int size = static_cast<int>(utf8.size());
    const int n = MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, nullptr, 0);
    if (n <= 0) {
        return false;
    }
    out.resize(static_cast<std::size_t>(n));
    return MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, utf8.data(), size, out.data(), n) ==
           n;
}

// Converts UTF-16 to UTF-8; an unpaired surrogate becomes U+FFFD. Throws std::bad_alloc.
inline std::string toUtf8(std::wstring_view wide) {
    if (wide.empty() || wide.size() > INT_MAX) {
        return std::string();
    }
    const int size = static_cast<int>(wide.size());
    const int n = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (n <= 0) {
        return std::string();
    }
    std::string out(static_cast<std::size_t>(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, out.data(), n, nullptr, nullptr);
    return out;
}

} // namespace ruk::platform
