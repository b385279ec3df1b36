// The window's find box: the text to look for, match case, up or down; modeless, beside the
// report. Return (or "Find Next") asks for the next match; Escape closes it, leaving what was
// found selected in the report.
#pragma once

#include "ui/form.h"

#include <QDialog>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;

namespace ruk {

class FindDialog : public QDialog {
    Q_OBJECT

public:
    // `findNext` runs for each Return or "Find Next", with what the box holds.
    FindDialog(QWidget* parent, std::function<void(const ui::Search&)> findNext);

    // Shows the box filled with `search`, or brings it to the front, its text selected.
    void showWith(const ui::Search& search);
    // What the box holds.
    ui::Search search() const;

    QLineEdit* text;
    QCheckBox* matchCase;
    QRadioButton* up;
    QRadioButton* down;

private:
    std::function<void(const ui::Search&)> findNext_;
};

} // namespace ruk
