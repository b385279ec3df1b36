/*
 * Lets the Scintilla editor paint itself, then draws the overlay of the marks object on top, so
 * the marks never become part of the text. Each overlay entry is turned into pixels by placeOf at
 * paint time. A context menu request also goes to the editor first, then to the window through
 * showMenu.
 */
#include "ui/qt/testo_view.h"

#include <QContextMenuEvent>
#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>

#include <cmath>

namespace ruk {

namespace {

// Scintilla keeps red in the lowest byte: 0x0000FF gives 255, 0, 0. A top byte, if set, is
// dropped.
QColor colour(Scintilla::Colour c) {
    return {static_cast<int>(c & 0xFF), static_cast<int>((c >> 8) & 0xFF),
            static_cast<int>((c >> 16) & 0xFF)};
}

} // namespace

void TestoView::paintEvent(QPaintEvent* event) {
    ScintillaEditBase::paintEvent(event);
    if (marks_ == nullptr || marks_->overlay().empty()) {
        return;
    }
    // The editor's own font for its text, as its Qt layer makes it.
    QFont font(QString::fromStdString(marks_->fontFamily()));
    font.setPointSizeF(marks_->fontPoints());
    QFont bold = font;
    bold.setBold(true);
    // drawText takes the baseline, not the top, so the ascent is added to each line's top below.
    const auto ascent = static_cast<int>(std::lround(QFontMetricsF(font, viewport()).ascent()));
    const QString missing = QString::fromUtf8(ui::TestoMarks::missingMark);
    const QRect area = event->rect();
    const ui::TestoMarks::Colours& colours = marks_->colours();

    QPainter painter(viewport());
    for (const ui::TestoMarks::Overlay& over : marks_->overlay()) {
        const ui::TestoMarks::Place place = marks_->placeOf(over);
        // The place's bottom is one past its last pixel row, while QRect's bottom() is the last
        // row inside. A line from 40 to 60 is thus skipped for an area starting at 60.
        if (place.bottom <= area.top() || place.top > area.bottom()) {
            continue;
        }
        const int width = viewport()->width() - place.textLeft;
        if (over.marked && colours.underlined) {
            // Two pixels under the line, as Scintilla underlines a line.
            painter.fillRect(QRect(place.textLeft, place.bottom - 2, width, 2),
                             colour(colours.line));
        } else if (over.marked) {
            // As a background under the text: white turns pink, the text stays as dark.
            painter.setCompositionMode(QPainter::CompositionMode_Multiply);
            painter.fillRect(QRect(place.textLeft, place.top, width, place.bottom - place.top),
                             colour(colours.line));
            // Without this, the margin text and the end mark would be multiplied into the
            // background too.
            painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        }
        if (!over.margin.empty()) {
            painter.save();
            // Keeps a long margin text out of the report's text; restore() lifts the clip again
            // for the next entry.
            painter.setClipRect(QRect(0, place.top, place.textLeft, place.bottom - place.top),
                                Qt::IntersectClip);
            painter.setFont(font);
            painter.setPen(colour(colours.margin));
            painter.drawText(QPoint(0, place.top + ascent), QString::fromStdString(over.margin));
            painter.restore();
        }
        if (over.missingAtEnd && place.endMark >= 0) {
            painter.setFont(bold);
            painter.setPen(colour(colours.mark));
            painter.drawText(QPoint(place.endMark, place.top + ascent), missing);
        }
    }
}

void TestoView::contextMenuEvent(QContextMenuEvent* event) {
    // The editor's own puts the caret where the mouse is; its menu is off (ui/form.h).
    ScintillaEditBase::contextMenuEvent(event);
    // Calling an empty std::function would throw.
    if (!showMenu) {
        return;
    }
    QPoint place = event->globalPos();
    if (event->reason() != QContextMenuEvent::Mouse) {
        // From the keyboard: under the caret.
        const auto caret = send(SCI_GETCURRENTPOS);
        const auto x = static_cast<int>(send(SCI_POINTXFROMPOSITION, 0, caret));
        const auto y = static_cast<int>(send(SCI_POINTYFROMPOSITION, 0, caret));
        const auto line = send(SCI_LINEFROMPOSITION, caret);
        // The y is the line's top: with 100 and a text height of 18, the menu opens at 118 in the
        // viewport.
        place =
            viewport()->mapToGlobal(QPoint(x, y + static_cast<int>(send(SCI_TEXTHEIGHT, line))));
    }
    showMenu(place);
}

} // namespace ruk
