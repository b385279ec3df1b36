/*
 * Shows one game's records in a Scintilla text area driven by a ui::RecordsView. The constructor
 * connects the editor to the widget, then binds the find keys; each command goes through run_ to
 * the view, which calls back into openFind() when it wants the find box. The find box sends its
 * search through run_ as well. showRecords() can be called again and again: the dialog and its
 * find box are kept, and only the first call chooses a place.
 */
#include "ui/qt/records_dialog.h"

#include "ui/layout.h"
#include "ui/qt/find_dialog.h"
#include "ui/qt/key_sequence.h"
#include "ui/qt/palette.h"

#include <QAction>
#include <QEvent>
#include <QScreen>
#include <QVBoxLayout>

#include "ScintillaEditBase.h"

#include <utility>

namespace ruk {

namespace {

ui::Editor& connected(ui::Editor& editor, const ScintillaEditBase& text) {
    // Scintilla's direct function and pointer let the editor call the widget without going through
    // send(); the pointer is good only while the widget lives. Done inside the initializer list,
    // so that the view is handed an editor already connected.
    ui::connect(editor, text.send(SCI_GETDIRECTSTATUSFUNCTION), text.send(SCI_GETDIRECTPOINTER));
    return editor;
}

QString q(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

} // namespace

RecordsDialog::RecordsDialog(QWidget* parent, const ui::TestoFont& font, Runner run)
    : QDialog(parent), text(new ScintillaEditBase(this)), run_(std::move(run)),
      view_(std::make_unique<ui::RecordsView>(connected(editor_, *text), font)) {
    setObjectName(QStringLiteral("RecordsDialog"));
    setModal(false);
    text->setObjectName(QStringLiteral("RecordsText"));
    text->setAccessibleName(q(ui::texts::recordsName));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(text);
    resize(ui::layout::recordsWidth, ui::layout::recordsHeight);

    view_->openFind = [this](const ui::Search& search) { openFind(search); };
    // The find keys of the main window, for the records; Escape closes them.
    for (const ui::KeyBinding& binding : ui::keyBindings) {
        const ui::Command command = binding.command;
        if (command != ui::Command::find && command != ui::Command::findNext &&
            command != ui::Command::findPrevious) {
            // The other bindings are left out, so their keys do nothing through this dialog's
            // actions.
            continue;
        }
        auto* action = new QAction(this);
        action->setShortcut(keySequence(binding));
        connect(action, &QAction::triggered, this,
                [this, command] { run_([&] { view_->perform(command); }); });
        addAction(action);
    }
    // The text area takes Escape itself: only there, so that the find box's own closes the box.
    auto* escape = new QAction(text);
    escape->setShortcut(QKeySequence(Qt::Key_Escape));
    escape->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(escape, &QAction::triggered, this, &QDialog::reject);
    text->addAction(escape);
    view_->setColours(systemColours());
}

// Members go in reverse order, so view_ goes before the editor_ it was given; the text area, a
// child widget, is deleted after both by the base class.
RecordsDialog::~RecordsDialog() = default;

void RecordsDialog::showRecords(ui::RecordsText records) {
    setWindowTitle(q(records.title));
    if (!placed_ && parentWidget() != nullptr) {
        // The first time: beside the report's margin and move lines (ui/layout.h), in a frame as
        // its owner's.
        placed_ = true;
        const QWidget& parent = *parentWidget();
        const QRect outer = parent.frameGeometry();
        const QRect inner = parent.geometry();
        // The dialog has no frame to measure until it is shown, so the owner's is used: an outer
        // left of 100 and an inner left of 108 give a left margin of 8.
        const QMargins frame(inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom());
        const QRect work = parent.screen()->availableGeometry();
        const QSize framed = size().grownBy(frame);
        const ui::layout::Box place =
            ui::layout::recordsPlace({outer.left(), outer.top(), outer.width(), outer.height()},
                                     {work.left(), work.top(), work.width(), work.height()},
                                     framed.width(), framed.height(), 48);
        move(place.left, place.top); // where its frame goes
        // move() counts the frame but resize() does not, so the frame comes off again: a place 600
        // wide with 8 on each side leaves 584.
        resize(QSize(place.width, place.height).shrunkBy(frame));
    }
    show();
    raise();
    activateWindow();
    text->setFocus();
    // Once shown: the selected record goes to the upper third of the lines the text area shows.
    view_->show(std::move(records));
}

void RecordsDialog::openFind(const ui::Search& search) {
    if (findDialog == nullptr) {
        findDialog = new FindDialog(this, [this](const ui::Search& wanted) {
            // The search is captured by reference, so run_ has to call this before it returns.
            run_([this, &wanted] { view_->find(wanted); });
        });
        findDialog->setObjectName(QStringLiteral("RecordsFindDialog"));
        // Closing the find box gives the keyboard back to the records, so that F3 and Escape work
        // there at once.
        connect(findDialog, &QDialog::rejected, this, [this] {
            activateWindow();
            text->setFocus();
        });
    }
    findDialog->showWith(search);
}

ui::SystemColours RecordsDialog::systemColours() const {
    return coloursOf(text->palette());
}

bool RecordsDialog::event(QEvent* event) {
    if (event->type() == QEvent::PaletteChange) {
        // The view holds colours set earlier, so a change of theme while the dialog exists has to
        // be passed on.
        view_->setColours(systemColours());
    }
    return QDialog::event(event);
}

} // namespace ruk
