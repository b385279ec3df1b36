#include "ui/qt/form1.h"

#include "app/commands.h"
#include "app/program_options.h"
#include "ui/layout.h"
#include "ui/qt/find_dialog.h"
#include "ui/qt/key_sequence.h"
#include "ui/qt/logs_dialog.h"
#include "ui/qt/palette.h"
#include "ui/qt/reading_wait.h"
#include "ui/qt/records_dialog.h"
#include "ui/qt/testo_accessible.h"
#include "ui/qt/testo_view.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QCompleter>
#include <QDir>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QInputDialog>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include "ScintillaEditBase.h"

#include <algorithm>
#include <climits>
#include <utility>

namespace ruk {

namespace {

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

// Testo's font: the system's fixed-pitch one.
ui::TestoFont testoFont() {
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // pointSizeF() is -1 for a font whose size is set in pixels; 10 points stands in then, so the
    // editor never gets a negative size.
    return {fixed.family().toStdString(), fixed.pointSizeF() > 0 ? fixed.pointSizeF() : 10.0};
}

// Paths as the analysis takes them: the file system's own bytes (UTF-8 on Windows).
std::string toCorePath(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toStdString();
#else
    return QFile::encodeName(path).toStdString();
#endif
}

// A path of the analysis as Qt takes it.
QString fromCorePath(const std::string& path) {
#ifdef Q_OS_WIN
    return QString::fromStdString(path);
#else
    return QFile::decodeName(QByteArray::fromStdString(path));
#endif
}

// The length is passed along because a string_view need not end in a null byte.
QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Points `editor` at `testo`: the editor's calls, straight into it.
ui::Editor& connected(ui::Editor& editor, const ScintillaEditBase& testo) {
    // The direct function and the direct pointer belong together: the pointer names this one
    // widget and is passed with each direct call, so the editor must not be used after testo is
    // gone.
    ui::connect(editor, testo.send(SCI_GETDIRECTSTATUSFUNCTION), testo.send(SCI_GETDIRECTPOINTER));
    return editor;
}

} // namespace

void setUpApplication() {
    // No display name: Qt would add it to the title of every window and box ("Confirm - Ruk"),
    // and each of them has its own exact title.
    QApplication::setApplicationName(QStringLiteral("ruk"));
    QGuiApplication::setDesktopFileName(QStringLiteral("ruk"));
}

std::vector<std::string> logsOnCommandLine(int argc, char** argv) {
    std::vector<std::string> arguments;
#ifdef Q_OS_WIN
    // argv is in the ANSI code page there; Qt has the arguments as the system passed them.
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    // QCoreApplication::arguments() needs the application object, so it has to exist before this
    // function is called.
    for (const QString& argument : QCoreApplication::arguments()) {
        arguments.push_back(toCorePath(argument));
    }
#else
    // The file system's own bytes, exactly.
    arguments.assign(argv, argv + argc);
#endif
    // The list still starts with the program's own name here, as argv does.
    std::vector<std::string> logs = commands::logArguments(arguments);
    for (std::string& log : logs) {
        log = commands::fullPath(log);
    }
    return logs;
}

TForm1::TForm1(QWidget* parent)
    : QMainWindow(parent), testo_(new TestoView),
      form_(std::make_unique<ui::Form>(static_cast<ui::Face&>(*this), connected(editor_, *testo_),
                                       testoFont())),
      Testo(testo_), prompts(form_->prompts) {
    installTestoAccessibility();
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(text(commands::windowTitle));
    setFont(windowFont());
    setUpMenu();

    auto* client = new QWidget(this);
    client_ = client;
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(ui::layout::testoLeft, ui::layout::testoTop, ui::layout::testoRight,
                               ui::layout::testoBottom);
    testo_->setMarks(&form_->marks());
    Testo->setParent(client);
    Testo->setObjectName(QStringLiteral("Testo"));
    layout->addWidget(Testo);
    setCentralWidget(client);
    // Not in the layout, which keeps Testo's distances to the sides: placed in the strip under it.
    statusLine = new QLabel(client);
    statusLine->setObjectName(QStringLiteral("StatusLine"));
    statusLine->setTextFormat(Qt::PlainText);
    statusLine->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    statusLine->setIndent(ui::layout::statusIndent);
    client->installEventFilter(this);
    placeStatusLine();

    watcher_ = new QFileSystemWatcher(this);
    connect(watcher_, &QFileSystemWatcher::fileChanged, this, &TForm1::logsSeenChanging);
    connect(watcher_, &QFileSystemWatcher::directoryChanged, this, &TForm1::logsSeenChanging);
    followTimer_.setSingleShot(true);
    followTimer_.setTimerType(Qt::PreciseTimer);
    connect(&followTimer_, &QTimer::timeout, this, [this] { form_->timeUp(); });
    connect(Testo, &ScintillaEditBase::notify, this,
            [this](Scintilla::NotificationData* notification) { form_->notified(*notification); });
    connect(Testo, &ScintillaEditBase::resized, this,
            [this] { form_->resized(Testo->viewport()->width()); });
    testo_->showMenu = [this](const QPoint& place) { showContextMenu(place); };

    setUpKeys();
    setUpDialogs();
    form_->setColours(systemColours());
    placeOnScreen();
    // Logs dropped anywhere on the window; Testo would take them as text.
    setAcceptDrops(true);
    Testo->viewport()->installEventFilter(this);
    Testo->installEventFilter(this);
    Testo->setFocus();
}

TForm1::~TForm1() {
    // Testo outlives the form (Qt deletes it with the window) and notifies as it goes.
    disconnect(Testo, nullptr, this, nullptr);
    testo_->setMarks(nullptr);
}

void TForm1::setUpMenu() {
    // "File" with "Open", "Save as" and "Quit", in that order; no shortcuts, and each caption's
    // first letter its access key (Alt+F, then O, S or Q).
    MainMenu1 = menuBar();
    MainMenu1->setObjectName(QStringLiteral("MainMenu1"));
    FileMenu = MainMenu1->addMenu(text(ui::withAccessKey(commands::fileMenuCaption)));
    FileMenu->setObjectName(QStringLiteral("FileMenu"));
    FileMenu->setFont(font()); // a menu is a window of its own and does not inherit it
    FileOpen = FileMenu->addAction(text(ui::withAccessKey(commands::openCaption)));
    FileOpen->setObjectName(QStringLiteral("FileOpen"));
    Saveas1 = FileMenu->addAction(text(ui::withAccessKey(commands::saveAsCaption)));
    Saveas1->setObjectName(QStringLiteral("Saveas1"));
    Quit1 = FileMenu->addAction(text(ui::withAccessKey(commands::quitCaption)));
    Quit1->setObjectName(QStringLiteral("Quit1"));
    connect(FileOpen, &QAction::triggered, this, &TForm1::FileOpenClick);
    connect(Saveas1, &QAction::triggered, this, &TForm1::Saveas1Click);
    connect(Quit1, &QAction::triggered, this, &TForm1::Quit1Click);
}

void TForm1::setUpKeys() {
    // The keys of ui/keys.h, as actions of the window that no menu shows.
    for (const ui::KeyBinding& binding : ui::keyBindings) {
        auto* action = new QAction(this);
        action->setShortcut(keySequence(binding));
        // Works while the window is active, whichever of its widgets has the focus, Testo
        // included.
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command = binding.command] {
            form_->run([&] { form_->perform(command); });
        });
        // A shortcut only fires for an action that has been added to a widget; as its parent
        // alone, the window would not make it work.
        addAction(action);
    }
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
    SaveDialog1->setOption(QFileDialog::DontConfirmOverwrite);
    SaveDialog1->setDirectory(start);

    prompts.chooseLogs = [this]() -> std::optional<std::vector<std::string>> {
        if (OpenDialog1->exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        std::vector<std::string> paths;
        for (const QString& path : OpenDialog1->chosenFiles()) {
            paths.push_back(toCorePath(path));
        }
        return paths;
    };
    prompts.chooseSavePath = [this]() -> std::optional<std::string> {
        const bool accepted = SaveDialog1->exec() == QDialog::Accepted;
        // The name field's completion list is a window of its own, and would stay on screen
        // over the window after the dialog has gone.
        for (QCompleter* completer : SaveDialog1->findChildren<QCompleter*>()) {
            if (completer->popup() != nullptr) {
                completer->popup()->hide();
            }
        }
        if (!accepted || SaveDialog1->selectedFiles().isEmpty()) {
            return std::nullopt;
        }
        // The default extension by the window's own rule, which leaves a device's name as it is
        // (the dialog's own default suffix would make /dev/stdout "/dev/stdout.txt").
        return commands::withDefaultExtension(
            toCorePath(SaveDialog1->selectedFiles().constFirst()));
    };
    prompts.askYesNo = [this](std::string_view question, std::string_view caption) {
        QMessageBox box(QMessageBox::Question, text(caption), text(question),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::Yes);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.askNoYes = [this](std::string_view question, std::string_view caption) {
        QMessageBox box(QMessageBox::Question, text(caption), text(question),
                        QMessageBox::Yes | QMessageBox::No, this);
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    };
    prompts.askNumber = [this](std::string_view label, std::string_view caption, long long least,
                               long long most, long long offered) -> std::optional<long long> {
        QInputDialog box(this);
        box.setObjectName(QStringLiteral("NumberBox"));
        box.setWindowTitle(text(caption));
        box.setLabelText(text(label));
        box.setInputMode(QInputDialog::IntInput);
        box.setIntRange(static_cast<int>(least),
                        static_cast<int>(std::min<long long>(most, INT_MAX)));
        box.setIntValue(
            static_cast<int>(std::clamp(offered, least, std::min<long long>(most, INT_MAX))));
        if (box.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        return box.intValue();
    };
    prompts.showError = [this](std::string_view message) {
        QMessageBox box(QMessageBox::Critical, text(commands::errorBoxCaption), text(message),
                        QMessageBox::Ok, this);
        box.exec();
    };
    prompts.showWarning = [this](std::string_view message) {
        QMessageBox box(QMessageBox::Warning, text(commands::errorBoxCaption), text(message),
                        QMessageBox::Ok, this);
        box.exec();
    };
}

void TForm1::placeOnScreen() {
    // The window's size is the client area plus the menu bar, centred on its screen's free area;
    // where that is too small (at a large scale), as much as it holds, with the window's frame.
    const QSize wanted(ui::layout::clientWidth,
                       ui::layout::clientHeight + MainMenu1->sizeHint().height());
    const QRect available = screen()->availableGeometry().marginsRemoved(frameMargins());
    setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter,
                                    wanted.boundedTo(available.size()), available));
}

QMargins TForm1::frameMargins() const {
    const QWindow* window = windowHandle();
    return window != nullptr ? window->frameMargins() : QMargins();
}

void TForm1::fitOnScreen(int tries) {
    // The window manager frames the window once it is shown: until then its frame is unknown.
    const QRect available = screen()->availableGeometry();
    if (frameMargins().isNull() && tries > 0) {
        QTimer::singleShot(50, this, [this, tries] { fitOnScreen(tries - 1); });
        return;
    }
    if (!available.contains(frameGeometry())) {
        placeOnScreen();
    }
}

void TForm1::FileOpenClick() {
    form_->run([this] { form_->open(); });
}

void TForm1::Saveas1Click() {
    form_->run([this] { form_->registra(); });
}

void TForm1::Quit1Click() {
    form_->run([this] { form_->quit(); });
}

// The lambda refers to the caller's vector, so the paths must be used before this returns.
// openDropped() gives its own list away instead, because that one is read later.
void TForm1::openLogs(const std::vector<std::string>& paths) {
    form_->run([this, &paths] { form_->openLogs(paths); });
}

// Qt stacks override cursors, so calls must come in pairs: after two calls with true, one with
// false still leaves the wait cursor showing.
void TForm1::setBusy(bool busy) {
    if (busy) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
    } else {
        QApplication::restoreOverrideCursor();
    }
}

bool TForm1::waitFor(commands::Reading& reading) {
    ReadingWait wait(this, reading);
    wait_ = &wait;
    const bool ended = wait.run();
    wait_ = nullptr;
    if (closeAfterReading_) {
        closeAfterReading_ = false;
        // Once the Open is over, as if the person closed the window then.
        QMetaObject::invokeMethod(this, &QWidget::close, Qt::QueuedConnection);
    }
    return ended;
}

void TForm1::wake() noexcept {
    try {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (wait_ != nullptr) {
                    wait_->wakeUp();
                }
            },
            Qt::QueuedConnection);
    } catch (...) {
        // Out of memory: the wait then looks again at its next timer.
    }
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (wait_ != nullptr) {
        event->ignore();
        closeAfterReading_ = true;
        wait_->stopReading();
        return;
    }
    QMainWindow::closeEvent(event);
}

void TForm1::post() noexcept {
    try {
        QMetaObject::invokeMethod(
            this, [this] { form_->runPosted(); }, Qt::QueuedConnection);
    } catch (...) {
        // Out of memory: what was posted for is looked at again by a timer of the form.
    }
}

void TForm1::showStatus(std::string_view status) {
    statusLine->setText(text(status));
}

void TForm1::placeStatusLine() {
    const int top = client_->height() - ui::layout::testoBottom;
    statusLine->setGeometry(ui::layout::testoLeft, top, client_->width() - ui::layout::testoLeft,
                            ui::layout::testoBottom);
}

void TForm1::watchLogs(const std::vector<std::string>& paths) {
    if (!watcher_->files().isEmpty()) {
        watcher_->removePaths(watcher_->files());
    }
    if (!watcher_->directories().isEmpty()) {
        watcher_->removePaths(watcher_->directories());
    }
    watchedLogs_.clear();
    QStringList folders;
    for (const std::string& path : paths) {
        const QString log = fromCorePath(path);
        watchedLogs_.append(log);
        const QString folder = QFileInfo(log).absolutePath();
        if (!folders.contains(folder) && QFileInfo(folder).isDir()) {
            folders.append(folder);
        }
    }
    if (!folders.isEmpty()) {
        watcher_->addPaths(folders);
    }
    logsSeenChanging(); // the logs themselves, where they are
}

void TForm1::logsSeenChanging() {
    // A log deleted, or renamed, is no longer watched; made again, it is watched anew.
    const QStringList watched = watcher_->files();
    for (const QString& log : watchedLogs_) {
        if (!watched.contains(log) && QFileInfo::exists(log)) {
            watcher_->addPath(log);
        }
    }
    form_->logsMayHaveChanged();
}

void TForm1::wakeAfter(std::chrono::milliseconds delay) {
    followTimer_.start(delay);
}

// Asks the event loop to end and returns, so the caller's remaining code still runs.
void TForm1::endProgram() {
    QCoreApplication::quit();
}

void TForm1::openFileMenu() {
    MainMenu1->setActiveAction(FileMenu->menuAction());
}

// The box is made on first use and kept; later calls refill the same one. Its parent is the
// window, which deletes it.
void TForm1::openFind(const ui::Search& search) {
    if (findDialog == nullptr) {
        findDialog = new FindDialog(this, [this](const ui::Search& wanted) {
            form_->run([this, &wanted] { form_->find(wanted); });
        });
        // Closed with Escape: back to the report, what was found still selected.
        connect(findDialog, &QDialog::rejected, this, [this] {
            activateWindow();
            Testo->setFocus();
        });
    }
    findDialog->showWith(search);
}

void TForm1::showRecords(ui::RecordsText records) {
    if (recordsDialog == nullptr) {
        recordsDialog =
            new RecordsDialog(this, testoFont(), [this](const std::function<void()>& command) {
                form_->run(command);
            });
    }
    recordsDialog->showRecords(std::move(records));
}

void TForm1::showContextMenu(const QPoint& place) {
    std::vector<ui::MenuItem> items;
    form_->run([&] { items = form_->contextMenu(); });
    QMenu menu(this);
    menu.setObjectName(QStringLiteral("TestoMenu"));
    menu.setFont(font());
    for (const ui::MenuItem& item : items) {
        if (item.separatorBefore) {
            menu.addSeparator();
        }
        QAction* action = menu.addAction(text(item.caption));
        action->setEnabled(item.enabled);
        action->setData(static_cast<int>(item.item));
    }
    // Once the menu has gone.
    if (const QAction* picked = menu.exec(place)) {
        const auto chosen = static_cast<ui::EditItem>(picked->data().toInt());
        form_->run([&] { form_->chosen(chosen); });
    }
}

// Takes a drop only if it is made up of local files: one web address among five files refuses all
// five. The test for an empty list is needed because all_of is true for no elements.
bool TForm1::acceptsDrop(const QMimeData* data) const {
    if (data == nullptr || !data->hasUrls() || data->urls().isEmpty()) {
        return false;
    }
    // urls() returns a new list at each call, so one copy is kept; cbegin() and cend() of two
    // separate calls would belong to different lists.
    const QList<QUrl> urls = data->urls();
    return std::all_of(urls.cbegin(), urls.cend(),
                       [](const QUrl& url) { return url.isLocalFile(); });
}

// Expects data that acceptsDrop() has approved, as toLocalFile() gives an empty string for other
// addresses. The paths are copied out now because the mime data is only good during the drop
// event.
void TForm1::openDropped(const QMimeData* data) {
    std::vector<std::string> paths;
    for (const QUrl& url : data->urls()) {
        paths.push_back(toCorePath(url.toLocalFile()));
    }
    // After the drop has ended: the run and any error box would hold up the program the files
    // were dragged from.
    form_->openLater(std::move(paths));
}

// Qt sends the later move and drop events only to a widget that accepted the enter event, so the
// same test is made at each stage.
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

void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!fitted_) {
        fitted_ = true;
        fitOnScreen(20);
    }
}

ui::SystemColours TForm1::systemColours() const {
    return coloursOf(Testo->palette());
}

void TForm1::tipShown(const std::string& tip) {
    announceTip(text(tip));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == client_ && event->type() == QEvent::Resize) {
        placeStatusLine();
    }
    if (watched == Testo && event->type() == QEvent::PaletteChange) {
        form_->setColours(systemColours());
    }
    if (watched == Testo->viewport() || watched == Testo) {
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

} // namespace ruk
