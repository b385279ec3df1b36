// Testo on Qt: Scintilla's Qt editor, with the marks that the window draws itself (the overlay of
// ui/testo_marks.h) drawn over each part of it the editor has painted.
#pragma once

#include "ui/testo_marks.h"

#include "ScintillaEditBase.h"

namespace ruk {

class TestoView : public ScintillaEditBase {
public:
    explicit TestoView(QWidget* parent = nullptr) : ScintillaEditBase(parent) {}

    // Draws the overlay of `marks` from the next paint on (nullptr: none).
    void setMarks(ui::TestoMarks* marks) noexcept { marks_ = marks; }
    ui::TestoMarks* marks() const noexcept { return marks_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    ui::TestoMarks* marks_ = nullptr;
};

} // namespace ruk
