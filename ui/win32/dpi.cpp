/*
 * Finds a window's DPI and turns a client size into an outer size, each through a user32.dll call
 * looked up once, with an older call to fall back on.
 */
#include "ui/win32/dpi.h"

namespace ruk::win32 {

namespace {

// A function of user32.dll that older systems lack, or nullptr.
template <typename Function> Function user32Function(const char* name) {
    // Takes no reference, so there is nothing to free; the direct user32 calls below keep the DLL
    // loaded.
    const HMODULE user32 = GetModuleHandleW(L"user32.dll");
    const FARPROC found = user32 != nullptr ? GetProcAddress(user32, name) : nullptr;
    // Through a function type without arguments, which every compiler accepts as a cast.
    return reinterpret_cast<Function>(reinterpret_cast<void (*)()>(found));
}

using GetDpiForWindowFn = UINT(WINAPI*)(HWND);
using AdjustWindowRectExForDpiFn = BOOL(WINAPI*)(LPRECT, DWORD, BOOL, DWORD, UINT);

} // namespace

UINT dpiOf(HWND window) {
    static const auto getDpiForWindow = user32Function<GetDpiForWindowFn>("GetDpiForWindow");
    if (getDpiForWindow != nullptr && window != nullptr) {
        // Zero means the handle was not valid: the desktop's DPI is used then, as for a null
        // window.
        if (const UINT dpi = getDpiForWindow(window); dpi != 0) {
            return dpi;
        }
    }
    UINT dpi = baseDpi;
    if (HDC screen = GetDC(nullptr)) {
        const int pixelsPerInch = GetDeviceCaps(screen, LOGPIXELSY);
        if (pixelsPerInch > 0) {
            dpi = static_cast<UINT>(pixelsPerInch);
        }
        ReleaseDC(nullptr, screen);
    }
    return dpi;
}

SIZE outerSizeFor(SIZE client, DWORD style, DWORD exStyle, UINT dpi, bool menu) {
    static const auto adjustForDpi =
        user32Function<AdjustWindowRectExForDpiFn>("AdjustWindowRectExForDpi");
    RECT rect{0, 0, client.cx, client.cy};
    if (adjustForDpi == nullptr || !adjustForDpi(&rect, style, menu, exStyle, dpi)) {
        // Starts again from the client area, in case the failed call changed the rectangle; this
        // fallback takes no account of `dpi`.
        rect = RECT{0, 0, client.cx, client.cy};
        AdjustWindowRectEx(&rect, style, menu, exStyle);
    }
    // The frame grows outwards from 0,0, so left and top are usually negative: with 8-pixel
    // borders, a client 400 wide gives -8 to 408, thus 416.
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

} // namespace ruk::win32
