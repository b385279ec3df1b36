// Testo on Qt: Scintilla's Qt editor, with the marks that the window draws itself (the overlay of
// ui/testo_marks.h) drawn over each part of it the editor has painted, and the window's own context
// menu.
#pragma once

#include "ui/testo_marks.h"

#include "ScintillaEditBase.h"

#include <functional>

namespace ruk {

class TestoView : public ScintillaEditBase {
public:
    explicit TestoView(QWidget* parent = nullptr) : ScintillaEditBase(parent) {}

    // Draws the overlay of `marks` from the next paint on (nullptr: none).
    void setMarks(ui::TestoMarks* marks) noexcept { marks_ = marks; }
    ui::TestoMarks* marks() const noexcept { return marks_; }

    // Shows the window's context menu at `place` (global), the caret put where the person clicked
    // (unless in the selection), as the editor does before its own menu.
    std::function<void(const QPoint& place)> showMenu;

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    ui::TestoMarks* marks_ = nullptr;
};

} // namespace ruk
