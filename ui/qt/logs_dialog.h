// The open dialog of the window: several logs at once, and every name the person chose reaches
// the run, whether the file exists or not (a missing one then gives the run's "File not found").
#pragma once

#include <QFileDialog>
#include <QStringList>

class QItemSelectionModel;

namespace ruk {

class LogsDialog : public QFileDialog {
    Q_OBJECT

public:
    explicit LogsDialog(QWidget* parent = nullptr);

    // The logs chosen when the dialog was last accepted, as full paths in the dialog's order.
    QStringList chosenFiles() const { return chosen_; }

public slots:
    void accept() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rememberSelection(const QItemSelectionModel* selection);

    QStringList selected_; // the files selected in the list, as the person selected them
    QStringList chosen_;
    bool watching_ = false;
};

} // namespace ruk
