// The main window on Qt: the report in an editable text area, and the menu File with Open, Save as
// and Quit. What the window does is written once, with no toolkit, in ui/form.h; this makes the Qt
// widgets and hands each command to it.
#pragma once

#include "ui/form.h"

#include <QMainWindow>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <string>
#include <vector>

class QAction;
class QFileDialog;
class QFileSystemWatcher;
class QLabel;
class QMenu;
class QMenuBar;
class QMimeData;
class ScintillaEditBase;

namespace ruk {

class FindDialog;
class LogsDialog;
class ReadingWait;
class RecordsDialog;
class TestoView;

// Names the application ("ruk", for the desktop entry and the window class). Call once, right
// after the QApplication is made.
void setUpApplication();

// The logs named on the program's command line (`ruk LOG...`, as a file manager's "Open with" and
// the desktop entry start it), as full paths, in their order; call after the QApplication has
// taken its own options out of argc and argv. Throws std::bad_alloc only.
std::vector<std::string> logsOnCommandLine(int argc, char** argv);

class TForm1 : public QMainWindow, private ui::Face {
    Q_OBJECT

    // Made first, in this order: the members after them refer to them.
    TestoView* testo_;
    ui::Editor editor_;
    std::unique_ptr<ui::Form> form_;

public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // The components, named as the window's own design names them.
    ScintillaEditBase* Testo;
    LogsDialog* OpenDialog1;
    FindDialog* findDialog = nullptr;       // made on the first Ctrl+F
    RecordsDialog* recordsDialog = nullptr; // made on the first F12
    QFileDialog* SaveDialog1;
    QMenuBar* MainMenu1;
    QMenu* FileMenu;
    QAction* FileOpen;
    QAction* Saveas1;
    QAction* Quit1;
    // The status line, in the strip under Testo.
    QLabel* statusLine;

    // The flow shared with the native window, and where it asks the person (tests answer here).
    ui::Form& form() noexcept { return *form_; }
    ui::Prompts& prompts;

    // The output in the report's own bytes, with the person's edits; and what Save as writes.
    std::string outputBytes() { return form_->outputBytes(); }
    std::string savedBytes() { return form_->savedBytes(); }
    // Open, once the logs are chosen, dropped on the window or named on its command line.
    void openLogs(const std::vector<std::string>& paths);
    void openLater(std::vector<std::string> paths) { form_->openLater(std::move(paths)); }

public slots:
    // File > Open: asks for logs, reads them and shows their comparison report.
    void FileOpenClick();
    // File > Save as.
    void Saveas1Click();
    // File > Quit: ends the program once the person says yes.
    void Quit1Click();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // While logs are read, closing stops the reading; the window closes once the Open is over.
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // ui::Face
    void setBusy(bool busy) override;
    bool waitFor(commands::Reading& reading) override;
    void wake() noexcept override;
    void post() noexcept override;
    void endProgram() override;
    void openFileMenu() override;
    void openFind(const ui::Search& search) override;
    void showRecords(ui::RecordsText records) override;
    void tipShown(const std::string& tip) override;
    void showStatus(std::string_view text) override;
    void watchLogs(const std::vector<std::string>& paths) override;
    void wakeAfter(std::chrono::milliseconds delay) override;

    // Testo's context menu (ui::Form::contextMenu) at `place`.
    void showContextMenu(const QPoint& place);

    // The colours of the palette, as the text area takes them.
    ui::SystemColours systemColours() const;
    void setUpMenu();
    void setUpKeys();
    void setUpDialogs();
    void placeOnScreen();
    // Once shown and framed (tried again `tries` times while the frame is unknown): placed again
    // when the frame reaches past the screen's free area.
    void fitOnScreen(int tries);
    QMargins frameMargins() const;
    bool fitted_ = false;
    // Logs dropped on Testo or the window: accepted when they are all local files.
    bool acceptsDrop(const QMimeData* data) const;
    void openDropped(const QMimeData* data);

    // The status line in the strip under Testo, across the client area.
    void placeStatusLine();
    QWidget* client_ = nullptr;
    // The logs followed, and their folders, so that a log made again under its name is seen.
    QFileSystemWatcher* watcher_ = nullptr;
    QStringList watchedLogs_;
    void logsSeenChanging();
    QTimer followTimer_;

    // The wait of the reading in progress, if any.
    ReadingWait* wait_ = nullptr;
    bool closeAfterReading_ = false;
};

} // namespace ruk
