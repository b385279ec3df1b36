#include "ui/qt/logs_dialog.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QItemSelectionModel>
#include <QListView>
#include <QTreeView>

#include <algorithm>

namespace ruk {

LogsDialog::LogsDialog(QWidget* parent) : QFileDialog(parent) {
    // Qt's own dialog on every system, so that accept() below decides what is chosen.
    setOption(QFileDialog::DontUseNativeDialog);
    setAcceptMode(QFileDialog::AcceptOpen);
    // Any name, so that a typed name of a missing file can be accepted; ExistingFiles would
    // disable the Open button for it. Several files are still selected in the lists (below).
    setFileMode(QFileDialog::AnyFile);
    for (QAbstractItemView* view : std::initializer_list<QAbstractItemView*>{
             findChild<QListView*>(QStringLiteral("listView")),
             findChild<QTreeView*>(QStringLiteral("treeView"))}) {
        if (view != nullptr) {
            view->setSelectionMode(QAbstractItemView::ExtendedSelection);
        }
    }
}

void LogsDialog::showEvent(QShowEvent* event) {
    QFileDialog::showEvent(event);
    if (watching_) {
        selected_.clear();
        return;
    }
    // Both lists share one selection model.
    if (auto* list = findChild<QListView*>(QStringLiteral("listView"))) {
        QItemSelectionModel* selection = list->selectionModel();
        connect(selection, &QItemSelectionModel::selectionChanged, this,
                [this, selection] { rememberSelection(selection); });
        watching_ = true;
    }
}

void LogsDialog::rememberSelection(const QItemSelectionModel* selection) {
    // The list drops a file that vanishes from the folder, and its selection with it; the person
    // still chose it, so it stays among the chosen files (and the run then says it is not found).
    // Only files selected in the list count here, not names being typed.
    QStringList now;
    for (const QModelIndex& row : selection->selectedRows()) {
        const QString path = row.data(QFileSystemModel::FilePathRole).toString();
        if (!QFileInfo(path).isDir()) {
            now << path;
        }
    }
    QStringList kept;
    for (const QString& name : selected_) {
        if (now.contains(name) || !QFileInfo::exists(name)) {
            kept << name;
        }
    }
    for (const QString& name : now) {
        if (!kept.contains(name)) {
            kept << name;
        }
    }
    selected_ = kept;
}

void LogsDialog::accept() {
    QStringList names = selectedFiles();
    if (names.size() == 1 && QFileInfo(names.constFirst()).isDir()) {
        QFileDialog::accept(); // a folder: the dialog goes into it
        return;
    }
    // The files as the person selected them in the list, with any that vanished since.
    const bool fromList = !selected_.isEmpty() &&
                          std::all_of(names.cbegin(), names.cend(), [this](const QString& name) {
                              return selected_.contains(name);
                          });
    if (fromList) {
        names = selected_;
    }
    if (names.isEmpty()) {
        return;
    }
    chosen_ = names;
    QDialog::accept();
}

} // namespace ruk
