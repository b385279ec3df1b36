// Sets the system's colours of the text, the selection, the window's face, the menu and the tips,
// as the Control Panel does (every top-level window is told with WM_SYSCOLORCHANGE), for
// tests/win32/end_to_end.sh: "high" is white on black, as Windows' "High Contrast Black" has
// it; "normal" is Windows' own default scheme. Under wine, the programs already running keep the
// colours they have read: only those started after it take them.
// Usage: ruk_set_colours high|normal
#include <windows.h>

#include <cstring>
#include <iterator>

int main(int argc, char** argv) {
    const int elements[] = {COLOR_WINDOW,  COLOR_WINDOWTEXT, COLOR_HIGHLIGHT, COLOR_HIGHLIGHTTEXT,
                            COLOR_BTNFACE, COLOR_BTNTEXT,    COLOR_INFOBK,    COLOR_INFOTEXT,
                            COLOR_MENU,    COLOR_MENUTEXT,   COLOR_MENUBAR,   COLOR_GRAYTEXT};
    const COLORREF high[] = {RGB(0, 0, 0),       RGB(255, 255, 255), RGB(26, 235, 255),
                             RGB(0, 0, 0),       RGB(0, 0, 0),       RGB(255, 255, 255),
                             RGB(0, 0, 0),       RGB(255, 255, 255), RGB(0, 0, 0),
                             RGB(255, 255, 255), RGB(0, 0, 0),       RGB(63, 242, 63)};
    const COLORREF normal[] = {RGB(255, 255, 255), RGB(0, 0, 0),       RGB(0, 120, 215),
                               RGB(255, 255, 255), RGB(240, 240, 240), RGB(0, 0, 0),
                               RGB(255, 255, 225), RGB(0, 0, 0),       RGB(240, 240, 240),
                               RGB(0, 0, 0),       RGB(240, 240, 240), RGB(109, 109, 109)};
    static_assert(std::size(high) == std::size(elements) &&
                  std::size(normal) == std::size(elements));
    if (argc != 2 || (std::strcmp(argv[1], "high") != 0 && std::strcmp(argv[1], "normal") != 0)) {
        return 2;
    }
    const COLORREF* colours = std::strcmp(argv[1], "high") == 0 ? high : normal;
    return SetSysColors(static_cast<int>(std::size(elements)), elements, colours) ? 0 : 1;
}
