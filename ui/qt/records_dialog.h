// The window "Records of game N" on Qt: a dialog owned by the main window and not modal, one for
// the window, shown again with each game's records (ui/records_view.h shows them in its Scintilla
// editor). Ctrl+F opens its own find box, F3 and Shift+F3 find again, Escape closes it.
#pragma once

#include "ui/records_view.h"

#include <QDialog>

#include <functional>
#include <memory>

class ScintillaEditBase;

namespace ruk {

class FindDialog;

class RecordsDialog : public QDialog {
    Q_OBJECT

public:
    // Runs a command of the dialog as the window runs its own (ui::Form::run).
    using Runner = std::function<void(const std::function<void()>&)>;

    // Made hidden; its text in `font`, the report's.
    RecordsDialog(QWidget* parent, const ui::TestoFont& font, Runner run);
    ~RecordsDialog() override;

    // Shows `records` in place of those shown, the dialog shown and brought to the front.
    void showRecords(ui::RecordsText records);

    ScintillaEditBase* text;
    FindDialog* findDialog = nullptr; // made on the first Ctrl+F
    ui::RecordsView& view() noexcept { return *view_; }

protected:
    bool event(QEvent* event) override;

private:
    void openFind(const ui::Search& search);
    ui::SystemColours systemColours() const;

    Runner run_;
    bool placed_ = false;
    ui::Editor editor_;
    std::unique_ptr<ui::RecordsView> view_;
};

} // namespace ruk
