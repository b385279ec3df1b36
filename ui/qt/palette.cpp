/*
 * Fills a ui::SystemColours from the palette's Active group, whichever group is current, so the
 * result does not change when a window loses the focus.
 */
#include "ui/qt/palette.h"

namespace ruk {

ui::SystemColours coloursOf(const QPalette& palette) {
    const auto colour = [&palette](QPalette::ColorRole role) {
        const QColor c = palette.color(QPalette::Active, role);
        return ui::rgb(c.red(), c.green(), c.blue());
    };
    ui::SystemColours colours;
    // The names cross here: window is Qt's Base, the ground of text fields, while Qt's Window role
    // goes to face.
    colours.window = colour(QPalette::Base);
    colours.windowText = colour(QPalette::Text);
    colours.highlight = colour(QPalette::Highlight);
    colours.highlightText = colour(QPalette::HighlightedText);
    colours.face = colour(QPalette::Window);
    colours.faceText = colour(QPalette::WindowText);
    colours.tip = colour(QPalette::ToolTipBase);
    colours.tipText = colour(QPalette::ToolTipText);
    return colours;
}

} // namespace ruk
