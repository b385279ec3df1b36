/*
 * Shows a small modeless search form and turns what it holds into a ui::Search for the callback
 * given at construction. Values come in through showWith() and go out through search(); between
 * the two the widgets themselves are the only copy. The box does no searching of its own and stays
 * open after a click on the default button.
 */
#include "ui/qt/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <utility>

namespace ruk {

namespace {

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

// The input widgets start without a parent; the layouts they are added to hand them to the group
// box or the dialog, which then deletes them.
FindDialog::FindDialog(QWidget* parent, std::function<void(const ui::Search&)> findNext)
    : QDialog(parent), text(new QLineEdit), matchCase(new QCheckBox(q(ui::texts::matchCase))),
      up(new QRadioButton(q(ui::texts::up))), down(new QRadioButton(q(ui::texts::down))),
      findNext_(std::move(findNext)) {
    setObjectName(QStringLiteral("FindDialog"));
    setWindowTitle(q(ui::texts::findCaption));
    setModal(false);
    auto* label = new QLabel(q(ui::texts::findWhat));
    label->setBuddy(text);
    auto* direction = new QGroupBox(q(ui::texts::direction));
    auto* directions = new QHBoxLayout(direction);
    directions->addWidget(up);
    directions->addWidget(down);
    down->setChecked(true);
    auto* buttons = new QDialogButtonBox(Qt::Vertical);
    QPushButton* next = buttons->addButton(q(ui::texts::findNext), QDialogButtonBox::ActionRole);
    next->setObjectName(QStringLiteral("findNext"));
    next->setDefault(true); // Return
    buttons->addButton(q(ui::texts::cancel), QDialogButtonBox::RejectRole);
    // Reads the widgets at the moment of the click, so edits made since showWith() count.
    connect(next, &QPushButton::clicked, this, [this] { findNext_(search()); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(label, 0, 0);
    grid->addWidget(text, 0, 1);
    grid->addWidget(matchCase, 1, 0);
    grid->addWidget(direction, 1, 1);
    grid->addWidget(buttons, 0, 2, 2, 1);
}

// Filling comes before show(), so the box never appears with the previous search. Selecting the
// text lets typing replace it at once. raise() and activateWindow() matter when the box is already
// open behind another window, where show() alone changes nothing.
void FindDialog::showWith(const ui::Search& search) {
    text->setText(q(search.text));
    matchCase->setChecked(search.matchCase);
    (search.down ? down : up)->setChecked(true);
    text->selectAll();
    text->setFocus();
    show();
    raise();
    activateWindow();
}

// The direction is read from down alone: the two radio buttons share a group box and exclude each
// other, so down unchecked means up.
ui::Search FindDialog::search() const {
    return {text->text().toStdString(), matchCase->isChecked(), down->isChecked()};
}

} // namespace ruk
