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

class QAction;
class QFileDialog;
class QMenu;
class QMenuBar;
class QsciScintilla;

namespace ruk {

class LogsDialog;

// Names the application ("ruk", for the desktop entry and the window class). Call once, right
// after the QApplication is made.
void setUpApplication();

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

    // The output as it stands, in the report's own bytes: the report exactly as the run wrote it,
    // with the user's edits (see ShownText in ui/report_text.h).
    std::string outputBytes() const;
    // What Save as writes: outputBytes() with every line followed by CR LF.
    std::string savedBytes() const;
    // Replaces the whole output, in one call, and makes it the text Save as starts from.
    void setOutput(std::string_view report);

public slots:
    // File > Open: asks for logs, reads them and shows their comparison report.
    void FileOpenClick();
    // File > Save as.
    void Saveas1Click();
    // File > Quit: ends the program once the user says yes.
    void Quit1Click();

private:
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
