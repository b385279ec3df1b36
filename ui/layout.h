// The window's layout at 96 dots per inch, in pixels, as both windows lay it out (each scales it
// to its screen): the client area under the menu bar, and Testo in it, which keeps its distances
// to the area's four sides as the window is resized.
#pragma once

namespace ruk::ui::layout {

inline constexpr int clientWidth = 698;
inline constexpr int clientHeight = 543;
inline constexpr int testoLeft = 0;
inline constexpr int testoTop = 8;
inline constexpr int testoWidth = 689;
inline constexpr int testoHeight = 501;
// Testo's distances to the right and bottom sides of the client area.
inline constexpr int testoRight = clientWidth - testoLeft - testoWidth;
inline constexpr int testoBottom = clientHeight - testoTop - testoHeight;
// The status line fills the strip under Testo, its text this far in from the strip's left.
inline constexpr int statusIndent = 4;

} // namespace ruk::ui::layout
