#include "ui/qt/form1.h"

#include "app/commands.h"
#include "ui/qt/logs_dialog.h"
#include "ui/qt/testo_marks.h"
#include "app/report_text.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QUrl>
#include <QVBoxLayout>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <utility>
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

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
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
    // No display name: Qt would add it to the title of every window and box ("Confirm - Ruk"),
    // and each of them has its own exact title.
    QApplication::setApplicationName(QStringLiteral("ruk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ruk"));
}

std::vector<std::string> logsOnCommandLine(int argc, char** argv) {
    std::vector<std::string> logs;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; Qt has the arguments as the system passed them.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    const QStringList arguments = QCoreApplication::arguments();
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        logs.push_back(commands::fullPath(toCorePath(arguments[i])));
    }
#else
    // The file system's own bytes, exactly.
    for (int i = 1; i < argc; ++i) {
        logs.push_back(commands::fullPath(argv[i]));
    }
#endif
    return logs;
}

TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(text(commands::windowTitle));
    setFont(windowFont());

    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = MainMenu1->addMenu(text(commands::fileMenuCaption));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->setFont(font()); // a menu is a window of its own and does not inherit it
    FileOpen = FileMenu->addAction(text(commands::openCaption));
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    Saveas1 = FileMenu->addAction(text(commands::saveAsCaption));
    Saveas1->setObjectName(QStringLiteral("Saveas1"));
    Quit1 = FileMenu->addAction(text(commands::quitCaption));
    Quit1->setObjectName(QStringLiteral("Quit1"));
    connect(FileOpen, &QAction::triggered, this, &TForm1::FileOpenClick);
    connect(Saveas1, &QAction::triggered, this, &TForm1::Saveas1Click);
    connect(Quit1, &QAction::triggered, this, &TForm1::Quit1Click);

    NextDisagreement = new QAction(this);
    NextDisagreement->setObjectName(QStringLiteral("NextDisagreement"));
    NextDisagreement->setShortcut(QKeySequence(Qt::Key_F8));
    PreviousDisagreement = new QAction(this);
    PreviousDisagreement->setObjectName(QStringLiteral("PreviousDisagreement"));
    PreviousDisagreement->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F8));
    addActions({NextDisagreement, PreviousDisagreement});

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(testoLeft, testoTop, testoRight, testoBottom);
    Testo = new QsciScintilla(client);
    Testo->setObjectName(QStringLiteral("Testo"));
    layout->addWidget(Testo);
    setCentralWidget(client);
    setUpTesto();
    Marks = new TestoMarks(Testo);
    Marks->setObjectName(QStringLiteral("Marks"));
    connect(NextDisagreement, &QAction::triggered, Marks, &TestoMarks::goToNext);
    connect(PreviousDisagreement, &QAction::triggered, Marks, &TestoMarks::goToPrevious);
    setUpDialogs();
    placeOnScreen();
    // Logs dropped anywhere on the window; Testo would take them and do nothing with them.
    setAcceptDrops(true);
    Testo->viewport()->installEventFilter(this);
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

    OpenDialog1 = new LogsDialog(this);
    OpenDialog1->setObjectName(QStringLiteral("OpenDialog1"));
    OpenDialog1->setDirectory(start);

    SaveDialog1 = new QFileDialog(this);
    SaveDialog1->setObjectName(QStringLiteral("SaveDialog1"));
    SaveDialog1->setOption(QFileDialog::DontUseNativeDialog);
    SaveDialog1->setAcceptMode(QFileDialog::AcceptSave);
    SaveDialog1->setFileMode(QFileDialog::AnyFile);
    SaveDialog1->setDefaultSuffix(text(commands::defaultExtension));
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setDirectory(start);

    prompts.chooseLogs = [this]() -> std::optional<QStringList> {
        if (OpenDialog1->exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return OpenDialog1->chosenFiles();
    };
    prompts.chooseSavePath = [this]() -> std::optional<QString> {
        if (SaveDialog1->exec() != QDialog::Accepted || SaveDialog1->selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        return SaveDialog1->selectedFiles().constFirst();
    };
    prompts.askYesNo = [this](const QString& question, const QString& caption) {
        QMessageBox box(QMessageBox::Question, caption, question,
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.showError = [this](const QString& message) {
        QMessageBox box(QMessageBox::Critical, text(commands::errorBoxCaption), message,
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

void TForm1::FileOpenClick() {
    const std::optional<QStringList> chosen = prompts.chooseLogs();
    if (!chosen) {
        return;
    }
    std::vector<std::string> paths;
    paths.reserve(static_cast<std::size_t>(chosen->size()));
    for (const QString& path : *chosen) {
        paths.push_back(toCorePath(path));
    }
    openLogs(paths);
}

void TForm1::openLogs(const std::vector<std::string>& paths) {
    setOutput({});
    commands::Outcome outcome;
    {
        const BusyCursor busy;
        outcome = commands::open(paths);
    }
    if (outcome.failed()) {
        prompts.showError(text(outcome.error));
        return;
    }
    setOutput(outcome.report, std::move(outcome.logNames));
}

bool TForm1::acceptsDrop(const QMimeData* data) const {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return false;
    }
    const QList<QUrl> urls = data->urls();
    return std::all_of(urls.cbegin(), urls.cend(),
                       [](const QUrl& url) { return url.isLocalFile(); });
}

void TForm1::openDropped(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        paths.push_back(toCorePath(url.toLocalFile()));
    }
    // After the drop has ended: the run and any error box would hold up the program the files
    // were dragged from.
    QMetaObject::invokeMethod(
        this, [this, paths = std::move(paths)] { openLogs(paths); }, Qt::QueuedConnection);
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TForm1::dragMoveEvent(QDragMoveEvent* event) {
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void TForm1::dropEvent(QDropEvent* event) {
    if (acceptsDrop(event->mimeData())) {
        event->acceptProposedAction();
        openDropped(event->mimeData());
    }
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Testo->viewport()) {
        switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove:
            if (acceptsDrop(static_cast<QDropEvent*>(event)->mimeData())) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                return true;
            }
            break;
        case QEvent::Drop:
            if (acceptsDrop(static_cast<QDropEvent*>(event)->mimeData())) {
                static_cast<QDropEvent*>(event)->acceptProposedAction();
                openDropped(static_cast<QDropEvent*>(event)->mimeData());
                return true;
            }
            break;
        default:
            break;
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::Saveas1Click() {
    registra();
}

void TForm1::registra() {
    const std::optional<QString> path = prompts.chooseSavePath();
    if (!path) {
        return;
    }
    const std::string error = commands::saveAs(toCorePath(*path), savedBytes());
    if (!error.empty()) {
        prompts.showError(text(error));
    }
}

void TForm1::Quit1Click() {
    if (prompts.askYesNo(text(commands::quitQuestion), text(commands::quitBoxCaption))) {
        QCoreApplication::quit();
    }
}

void TForm1::setOutput(std::string_view report, std::vector<std::string> logNames) {
    const ShownText shown = toShown(report);
    eightBit_ = shown.eightBit;
    Marks->forget();
    // In one piece, outside the undo history: the report is where editing starts.
    Testo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 0UL);
    Testo->SendScintilla(QsciScintilla::SCI_CLEARALL);
    Testo->SendScintilla(QsciScintilla::SCI_APPENDTEXT, static_cast<uintptr_t>(shown.utf8.size()),
                         shown.utf8.data());
    Testo->SendScintilla(QsciScintilla::SCI_SETUNDOCOLLECTION, 1UL);
    Testo->SendScintilla(QsciScintilla::SCI_EMPTYUNDOBUFFER);
    Testo->SendScintilla(QsciScintilla::SCI_SETSAVEPOINT);
    Testo->SendScintilla(QsciScintilla::SCI_GOTOPOS, 0UL);
    Marks->reportShown(std::move(logNames));
}

std::string_view TForm1::editorText() const {
    const auto length =
        static_cast<std::size_t>(Testo->SendScintilla(QsciScintilla::SCI_GETLENGTH));
    const auto* bytes = static_cast<const char*>(
        Testo->SendScintillaPtrResult(QsciScintilla::SCI_GETCHARACTERPOINTER));
    return {bytes, length};
}

std::string TForm1::outputBytes() const {
    return fromShown(editorText(), eightBit_);
}

std::string TForm1::savedBytes() const {
    return ruk::savedBytes(editorText(), eightBit_);
}

} // namespace ruk
