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

// The client area of the window "Records of game N" when it first shows: about 80 columns of the
// report's font and 25 lines.
inline constexpr int recordsWidth = 680;
inline constexpr int recordsHeight = 420;

// A rectangle of the screen, in pixels.
struct Box {
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
};

// Where the window "Records of game N" (its outer `width` and `height`) first shows: over the
// right half of its owner (`owner`, its frame), from a little below its top, so that the
// report's margin and move lines stay in view; within the screen's free area `work`.
constexpr Box recordsPlace(Box owner, Box work, int width, int height, int below) {
    const int w = width < work.width ? width : work.width;
    const int h = height < work.height ? height : work.height;
    const auto within = [](int at, int from, int room) {
        return at < from ? from : (at > from + room ? from + room : at);
    };
    return {within(owner.left + owner.width - w / 2, work.left, work.width - w),
            within(owner.top + below, work.top, work.height - h), w, h};
}

} // namespace ruk::ui::layout
