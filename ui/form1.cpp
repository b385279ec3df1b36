#include "ui/form1.h"

#include "analysis/file_error.h"
#include "analysis/run.h"
#include "report/report.h"
#include "ui/report_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QSaveFile>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <exception>
#include <new>
#include <vector>

namespace ruk {

namespace {

// The area under the menu bar at 96 dots per inch; Qt scales it on denser screens.
constexpr int clientWidth = 698;
constexpr int clientHeight = 543;
// Testo sits at left 0, top 8, width 689, height 501 in that area and keeps these distances
// to its four sides as the window is resized.
constexpr int testoLeft = 0;
constexpr int testoTop = 8;
constexpr int testoRight = clientWidth - 689;
constexpr int testoBottom = clientHeight - 8 - 501;

// "MS Sans Serif" 8 pt where the system has it; elsewhere the system's own sans font.
QFont windowFont() {
    const QString family = QStringLiteral("MS Sans Serif");
    if (QFontDatabase::hasFamily(family)) {
        QFont font(family);
        font.setPointSize(8);
        return font;
    }
    return QFontDatabase::systemFont(QFontDatabase::GeneralFont);
}

// Paths as the analysis takes them: the file system's own bytes (UTF-8 on Windows).
std::string toCorePath(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

QString fromCorePath(const std::string& path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QDir::toNativeSeparators(QFile::decodeName(QByteArray::fromStdString(path)));
#endif
}

// The wait cursor for as long as it lives.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

} // namespace

void setUpApplication() {
    QApplication::setApplicationName(QStringLiteral("ruk"));
    QApplication::setApplicationDisplayName(QStringLiteral("Ruk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ruk"));
}

QString errorMessage(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) {
        return text + QLatin1Char('.');
    }
    return text;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Ruk"));
    setFont(windowFont());

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = MainMenu1->addMenu(QStringLiteral("File"));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->setFont(font()); // a menu is a window of its own and does not inherit it
    FileOpen = FileMenu->addAction(QStringLiteral("Open"));
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    Saveas1 = FileMenu->addAction(QStringLiteral("Save as"));
    Saveas1->setObjectName(QStringLiteral("Saveas1"));
    Quit1 = FileMenu->addAction(QStringLiteral("Quit"));
    Quit1->setObjectName(QStringLiteral("Quit1"));
    connect(FileOpen, &QAction::triggered, this, &TForm1::FileOpenClick);
    connect(Saveas1, &QAction::triggered, this, &TForm1::Saveas1Click);
    connect(Quit1, &QAction::triggered, this, &TForm1::Quit1Click);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(testoLeft, testoTop, testoRight, testoBottom);
    Testo = new QsciScintilla(client);
    Testo->setObjectName(QStringLiteral("Testo"));
    layout->addWidget(Testo);
    setCentralWidget(client);
    setUpTesto();
    setUpDialogs();
    placeOnScreen();
    Testo->setFocus();
}

TForm1::~TForm1() = default;

void TForm1::setUpTesto() {
    // A plain text area: no margins, folding, wrapping or styling; fixed-pitch so that the move
    // lines of a block stand under each other; both scroll bars.
    Testo->setUtf8(true);
    Testo->setEolMode(QsciScintilla::EolWindows);
    Testo->setWrapMode(QsciScintilla::WrapNone);
    Testo->setFolding(QsciScintilla::NoFoldStyle);
    const int margins = static_cast<int>(Testo->SendScintilla(QsciScintilla::SCI_GETMARGINS));
    for (int margin = 0; margin < margins; ++margin) {
        Testo->setMarginWidth(margin, 0);
    }
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    Testo->setFont(fixed);
    Testo->SendScintilla(QsciScintilla::SCI_STYLESETFONT, QsciScintilla::STYLE_DEFAULT,
                         fixed.family().toUtf8().constData());
    Testo->SendScintilla(QsciScintilla::SCI_STYLESETSIZE, QsciScintilla::STYLE_DEFAULT,
                         static_cast<long>(fixed.pointSize()));
    Testo->setScrollWidth(1);
    Testo->setScrollWidthTracking(true);
    Testo->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Testo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    Testo->setReadOnly(false);
    // One character per key event: QScintilla throws on a compressed event that starts with a
    // character outside ASCII.
    Testo->setAttribute(Qt::WA_KeyCompression, false);
}

void TForm1::setUpDialogs() {
    const QString start = QDir::currentPath();

    OpenDialog1 = new QFileDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setAcceptMode(QFileDialog::AcceptOpen);
    OpenDialog1->setFileMode(QFileDialog::ExistingFiles);
    OpenDialog1->setDirectory(start);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(QStringLiteral("txt"));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setDirectory(start);

    prompts.chooseLogs = [this]() -> std::optional<QStringList> {
        if (OpenDialog1->exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return OpenDialog1->selectedFiles();
    };
    prompts.chooseSavePath = [this]() -> std::optional<QString> {
        if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return SaveDialog1->selectedFiles().constFirst();
    };
    prompts.askYesNo = [this](const QString& text, const QString& caption) {
        QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Yes | QMessageBox::No,
                        this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.showError = [this](const QString& text) {
        QMessageBox box(QMessageBox::Critical, QGuiApplication::applicationDisplayName(), text,
                        QMessageBox::Ok, this);
        box.exec();
    };
}

void TForm1::placeOnScreen() {
    // The window's size is the client area plus the menu bar; centred on its screen.
    const QSize size(clientWidth, clientHeight + MainMenu1->sizeHint().height());
    const QRect available = screen()->availableGeometry();
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, size, available));
}

void TForm1::runCommand(const std::function<void()>& command) {
    QString message;
    try {
        command();
        return;
    } catch (const FileError& e) {
        // A log that could not be read: the error, and which file it was.
        message = errorMessage(QString::fromStdString(e.what())) + QStringLiteral("\n\n") +
                  fromCorePath(e.path());
    } catch (const std::bad_alloc&) {
        message = errorMessage(QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        message = errorMessage(QString::fromStdString(e.what()));
    }
    prompts.showError(message);
}

void TForm1::FileOpenClick() {
    runCommand([this] {
        // Every run starts from a fresh analysis, even when the dialog is then cancelled.
        store_ = Store{};
        const std::optional<QStringList> chosen = prompts.chooseLogs();
        if (!chosen) {
            return;
        }
        setOutput({});
        const BusyCursor busy;
        std::vector<std::string> paths;
        paths.reserve(static_cast<std::size_t>(chosen->size()));
        for (const QString& path : *chosen) {
            paths.push_back(toCorePath(path));
        }
        readLogs(store_, paths);
        Output report;
        stampafinale(store_, report);
        setOutput(report);
    });
}

void TForm1::Saveas1Click() {
    runCommand([this] { registra(); });
}

void TForm1::registra() {
    const std::optional<QString> path = prompts.chooseSavePath();
    if (!path) {
        return;
    }
    writeOutput(*path);
}

void TForm1::writeOutput(const QString& path) const {
    const std::string bytes = savedBytes();
    const QString shown = QDir::toNativeSeparators(path);
    const auto size = static_cast<qint64>(bytes.size());
    const QFileInfo target(path);
    if (target.exists() && !target.isFile() && !target.isDir()) {
        // A device or a pipe is written into, as opening it would do. QSaveFile would put a new
        // file in its place and replace the device itself (as root, even /dev/null), and report
        // success where the device would have refused the bytes (/dev/full).
        QFile device(path);
        if (!device.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            throw WriteError::cannotCreate(shown.toStdString(), device.errorString().toStdString());
        }
        if (device.write(bytes.data(), size) != size || device.error() != QFileDevice::NoError) {
            throw WriteError::streamWrite(shown.toStdString());
        }
        return;
    }
    QSaveFile file(path);
    // Unbuffered: a write that fails while QSaveFile empties its buffer on commit() is not seen
    // by commit(), which then puts the cut-short file in place of the old one (Qt 6.4). Written
    // in one call, every failure shows here as a short write.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        throw WriteError::cannotCreate(shown.toStdString(), file.errorString().toStdString());
    }
    if (file.write(bytes.data(), size) != size || file.error() != QFileDevice::NoError) {
        throw WriteError::streamWrite(shown.toStdString());
    }
    if (!file.commit()) {
        if (file.error() == QFileDevice::RenameError) {
            throw WriteError::cannotCreate(shown.toStdString(), file.errorString().toStdString());
        }
        throw WriteError::streamWrite(shown.toStdString());
    }
}

void TForm1::Quit1Click() {
    runCommand([this] {
        if (prompts.askYesNo(QStringLiteral("Exit now?"), QStringLiteral("Confirm"))) {
            QCoreApplication::quit();
        }
    });
}

void TForm1::setOutput(std::string_view report) {
    eightBit_ = !isValidUtf8(report);
    std::string converted;
    if (eightBit_) {
        converted = latin1ToUtf8(report);
        report = converted;
    }
    // In one piece, outside the undo history: the report is where editing starts.
    Testo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    Testo->SendScintilla(QsciScintilla::SCI_CLEARALL);
    Testo->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<uintptr_t>(report.size()),
                         report.data());
    Testo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
    Testo->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    Testo->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    Testo->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
}

std::string TForm1::outputBytes() const {
    const auto length =
        static_cast<std::size_t>(Testo->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const auto* text = static_cast<const char*>(
        Testo->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
    const std::string_view utf8(text, length);
    if (eightBit_) {
        // Back to the report's own bytes, unless the user typed a character that no single byte
        // holds: then the whole text is saved as UTF-8 rather than lose that character.
        if (std::optional<std::string> bytes = utf8ToLatin1(utf8)) {
            return std::move(*bytes);
        }
    }
    return std::string(utf8);
}

std::string TForm1::savedBytes() const {
    return withCrLf(outputBytes());
}

} // namespace ruk
