// The main window: the report in an editable text area, and the menu File with Open, Save as
// and Quit. What the commands do is in ui/commands.h; this is their Qt face.
#pragma once

#include <QMainWindow>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class QAction;
class QMimeData;
class QFileDialog;
class QMenu;
class QMenuBar;
class QsciScintilla;

namespace ruk {

class LogsDialog;
class TestoMarks;

// Names the application ("ruk", for the desktop entry and the window class). Call once, right
// after the QApplication is made.
void setUpApplication();

// The logs named on the program's command line (`ruk LOG...`, as a file manager's "Open with" and
// the desktop entry start it), as full paths, in their order; call after the QApplication has
// taken its own options out of argc and argv. Throws std::bad_alloc only.
std::vector<std::string> logsOnCommandLine(int argc, char** argv);

class TForm1 : public QMainWindow {
    Q_OBJECT

public:
    // Where the window asks the person in front of it. Each is a plain function, so that tests
    // and benchmarks can answer in the person's place; the window sets them up to show
    // OpenDialog1, SaveDialog1 and message boxes.
    struct Prompts {
        // The logs to read, as full paths in the dialog's order; nothing when cancelled.
        std::function<std::optional<QStringList>()> chooseLogs;
        // The file to save the output to; nothing when cancelled.
        std::function<std::optional<QString>()> chooseSavePath;
        // A modal question with the buttons Yes and No; true only for Yes.
        std::function<bool(const QString& text, const QString& caption)> askYesNo;
        // The modal error box.
        std::function<void(const QString& text)> showError;
    };

    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    Prompts prompts;

    // The components, named as the window's own design names them.
    QsciScintilla* Testo;
    LogsDialog* OpenDialog1;
    QFileDialog* SaveDialog1;
    QMenuBar* MainMenu1;
    QMenu* FileMenu;
    QAction* FileOpen;
    QAction* Saveas1;
    QAction* Quit1;
    // F8 and Shift+F8, in no menu: the next and the previous game whose logs disagree.
    QAction* NextDisagreement;
    QAction* PreviousDisagreement;
    // The marks and margin of the report in Testo.
    TestoMarks* Marks;

    // The output as it stands, in the report's own bytes: the report exactly as the run wrote it,
    // with the user's edits (see ShownText in ui/report_text.h).
    std::string outputBytes() const;
    // What Save as writes: outputBytes() with every line followed by CR LF.
    std::string savedBytes() const;
    // Replaces the whole output, in one call, and makes it the text Save as starts from.
    // `logNames`: the logs of the report, one per move line of a block, for its marks and margin;
    // none when the text is not a report.
    void setOutput(std::string_view report, std::vector<std::string> logNames = {});

    // Open, once the logs are chosen, dropped on the window or named on its command line: reads
    // the logs at `paths` (full paths, in the platform layer's bytes) into a fresh analysis and
    // shows their report in place of the output, or the error box naming the log that failed.
    void openLogs(const std::vector<std::string>& paths);

public slots:
    // File > Open: asks for logs, reads them and shows their comparison report.
    void FileOpenClick();
    // File > Save as.
    void Saveas1Click();
    // File > Quit: ends the program once the user says yes.
    void Quit1Click();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Logs dropped on Testo or the window: accepted when they are all local files.
    bool acceptsDrop(const QMimeData* data) const;
    void openDropped(const QMimeData* data);
    // Asks for a file name and writes the output to it (Save as).
    void registra();
    void setUpTesto();
    void setUpDialogs();
    void placeOnScreen();
    // The editor's whole text, UTF-8, without a copy.
    std::string_view editorText() const;

    // True while the output holds a report that was not UTF-8: it is shown one byte per
    // character and saved back as those bytes.
    bool eightBit_ = false;
};

} // namespace ruk
