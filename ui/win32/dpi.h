// Dots per inch: the window is laid out in pixels at 96 DPI and scaled to the DPI of the screen
// it is on. The calls for a window's own DPI came with Windows 10 and are looked up when the
// program runs; older systems get the one DPI of the whole desktop.
#pragma once

#include <windows.h>

#ifndef WM_DPICHANGED
#define WM_DPICHANGED 0x02E0
#endif

namespace ruk::win32 {

inline constexpr UINT baseDpi = 96;

// `pixels` at 96 DPI, scaled to `dpi` (rounded to the nearest pixel).
inline int scaled(int pixels, UINT dpi) {
    return MulDiv(pixels, static_cast<int>(dpi), static_cast<int>(baseDpi));
}

// The DPI of the screen that `window` is on. Never fails: 96 when nothing better is known.
UINT dpiOf(HWND window);

// The outer size of a window of `style` and `exStyle`, with a menu bar of one line (unless not
// `menu`), whose client area is `client` at `dpi`. Never fails.
SIZE outerSizeFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi, bool menu = true);

} // namespace ruk::win32
