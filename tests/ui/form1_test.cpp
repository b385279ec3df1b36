// The window on Qt's offscreen platform: its layout, and Open, Save as and Quit with the file
// dialogs answered in the person's place. Message boxes are the real ones where the test is about
// them, answered by pressing their buttons.
#include "app/report_text.h"
#include "followed_logs.h"
#include "shown_marks.h"
#include "temp_dir.h"
#include "ui/find_text.h"
#include "ui/qt/find_dialog.h"
#include "ui/qt/form1.h"
#include "ui/qt/logs_dialog.h"
#include "ui/qt/records_dialog.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCompleter>
#include <QDialogButtonBox>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QtTest>

#include "ScintillaEditBase.h"

#include <filesystem>
#include <fstream>
#include <sstream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using ruk::TForm1;
using ruk::testing::TempDir;

namespace {

std::string readBytes(const QString& path) {
    return ruk::testing::readFile(path.toStdString());
}

QString q(const std::string& path) {
    return QString::fromStdString(path);
}

// What ruk-report writes with -o for the same logs.
std::string reportOf(const QStringList& logs, const TempDir& dir) {
    const QString out = q((dir.path() / "ruk-report-out.txt").string());
    QProcess process;
    process.start(QStringLiteral(RUK_REPORT_EXE), QStringList{QStringLiteral("-o"), out} + logs);
    if (!process.waitForFinished(60000) || process.exitCode() != 0) {
        return "ruk-report failed: " + process.readAllStandardError().toStdString();
    }
    std::string bytes = readBytes(out);
    std::filesystem::remove(out.toStdString());
    return bytes;
}

// Answers the next modal message box with `answer` as soon as it shows.
void whenBoxShows(QObject* owner, std::function<void(QMessageBox*)> answer) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, answer = std::move(answer)] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            answer(box);
        }
    });
    timer->start(10);
}

// Acts on the open dialog as soon as it shows, as a person would.
void whenDialogShows(QObject* owner, std::function<void(QFileDialog*)> act) {
    auto* timer = new QTimer(owner);
    QObject::connect(timer, &QTimer::timeout, owner, [timer, act = std::move(act)] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (dialog != nullptr && dialog->isVisible()) {
            timer->stop();
            timer->deleteLater();
            act(dialog);
        }
    });
    timer->start(10);
}

QPushButton* openButton(QFileDialog* dialog) {
    return dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
        ->button(QDialogButtonBox::Open);
}

// Runs the application's event loop until something ends it: returns its exit code, or 99 when
// nothing has ended it after ten seconds.
int runEventLoop() {
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [] { QCoreApplication::exit(99); });
    guard.start(10000);
    return QCoreApplication::exec();
}

// Types `text` one key at a time, as a keyboard would, whatever the characters.
void typeText(QWidget* widget, const QString& text) {
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &release);
    }
}

ruk::ui::Editor& editor(TForm1& form) {
    return form.form().editor();
}

void goToEnd(TForm1& form) {
    editor(form).DocumentEnd();
}

// Line `line` of Testo's text with its line end, as shown (UTF-8).
QString lineOf(TForm1& form, int line) {
    return QString::fromStdString(editor(form).GetLine(line));
}

QString marginText(TForm1& form, int line) {
    return QString::fromStdString(ruk::testing::marginText(form.form(), line));
}

bool marked(TForm1& form, int line) {
    return ruk::testing::marked(form.form(), line);
}

QString box(TForm1& form, int line) {
    return QString::fromStdString(ruk::testing::box(form.form(), line));
}

int caretLine(TForm1& form) {
    return static_cast<int>(ruk::testing::caretLine(editor(form)));
}

std::vector<std::string> paths(const QStringList& logs) {
    std::vector<std::string> out;
    for (const QString& log : logs) {
        out.push_back(log.toStdString());
    }
    return out;
}

QString shown(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// The tip a text area shows, as screen readers are told it; empty when none shows.
QString shownTip() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::ToolTip &&
            window->metaObject() == &QWidget::staticMetaObject) {
            return window->accessibleName();
        }
    }
    return {};
}

// The tip's place on the screen.
QRect tipRect() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->windowType() == Qt::ToolTip &&
            window->metaObject() == &QWidget::staticMetaObject) {
            return window->geometry();
        }
    }
    return {};
}

// Where line `line` of Testo is on the screen, across the whole view.
QRect lineRect(TForm1& form, int line) {
    ruk::ui::Editor& text = editor(form);
    const Scintilla::Position at = text.PositionFromLine(line);
    const QPoint topLeft = form.Testo->viewport()->mapToGlobal(
        QPoint(0, static_cast<int>(text.PointYFromPosition(at))));
    return {topLeft, QSize(form.Testo->viewport()->width(), text.TextHeight(line))};
}

// Drops `urls` on `target` as a file manager would.
bool drop(QWidget* target, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPointF at(target->width() / 2.0, target->height() / 2.0);
    QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &enter);
    if (!enter.isAccepted()) {
        return false;
    }
    QDropEvent dropped(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(target, &dropped);
    return dropped.isAccepted();
}

// A named pipe whose writer this holds open, so that reading it never ends, until `end()` or its
// end: a log that a writer holds open, as a program that logs as it plays does.
class EndlessPipe {
public:
    explicit EndlessPipe(std::string path) : path_(std::move(path)) {
        ::mkfifo(path_.c_str(), 0644);
        // Both ends: opening it for writing alone would wait for a reader.
        fd_ = ::open(path_.c_str(), O_RDWR | O_NONBLOCK);
    }
    ~EndlessPipe() {
        end();
        std::filesystem::remove(path_);
    }
    bool ok() const { return fd_ >= 0; }
    void end() {
        if (fd_ >= 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
    int fd_ = -1;
};

// The progress window of a reading, when it shows.
QWidget* readingDialog() {
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (window->objectName() == QStringLiteral("ReadingDialog") && window->isVisible()) {
            return window;
        }
    }
    return nullptr;
}

} // namespace

class Form1Test : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<TempDir> dir_;
    QString ck_;     // the example match seen by the CK player
    QString nk_;     // and by the NK player
    QString replay_; // the NK player's log replayed with three games going astray
    QString golden_;
    QStringList errors_;

    // A window whose file dialogs answer with `logs` and `savePath`, and whose errors are kept.
    std::unique_ptr<TForm1> makeForm(std::optional<QStringList> logs = std::nullopt,
                                     std::optional<QString> savePath = std::nullopt) {
        auto form = std::make_unique<TForm1>();
        form->prompts.chooseLogs = [logs]() -> std::optional<std::vector<std::string>> {
            if (!logs) {
                return std::nullopt;
            }
            return paths(*logs);
        };
        form->prompts.chooseSavePath = [savePath]() -> std::optional<std::string> {
            if (!savePath) {
                return std::nullopt;
            }
            return savePath->toStdString();
        };
        keepErrors(*form);
        form->prompts.askYesNo = [](std::string_view, std::string_view) {
            qFatal("unexpected question");
            return false;
        };
        return form;
    }

    QString file(const char* name) const { return q((dir_->path() / name).string()); }

    void keepErrors(TForm1& form) {
        form.prompts.showError = [this](std::string_view text) { errors_.append(shown(text)); };
    }

private slots:
    void initTestCase() {
        ruk::setUpApplication();
        dir_ = std::make_unique<TempDir>();
        // Copies in a folder whose name holds no role letters: a log's role is read from its path.
        const std::filesystem::path examples = std::filesystem::path(RUK_SOURCE_DIR) / "examples";
        for (const char* name : {"match42_CK.log", "match42_NK.log"}) {
            std::filesystem::copy_file(examples / name, dir_->path() / name);
        }
        std::filesystem::copy_file(std::filesystem::path(RUK_SOURCE_DIR) / "tests" / "golden" /
                                       "match42_replay_NK.log",
                                   dir_->path() / "match42_replay_NK.log");
        ck_ = file("match42_CK.log");
        nk_ = file("match42_NK.log");
        replay_ = file("match42_replay_NK.log");
        golden_ = QStringLiteral(RUK_SOURCE_DIR "/tests/golden/match42.txt");
    }

    void init() { errors_.clear(); }

    void windowLayout() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QCOMPARE(form.objectName(), QStringLiteral("Form1"));
        QCOMPARE(QString::fromLatin1(form.metaObject()->className()),
                 QStringLiteral("ruk::TForm1"));
        QCOMPARE(form.windowTitle(), QStringLiteral("Ruk"));
        QCOMPARE(form.centralWidget()->size(), QSize(698, 543));
        QCOMPARE(form.Testo->geometry(), QRect(0, 8, 689, 501));
        // The status line in the strip under it, empty at start.
        QCOMPARE(form.statusLine->geometry(), QRect(0, 509, 698, 34));
        QCOMPARE(form.statusLine->text(), QString());
        QVERIFY(form.findChild<QStatusBar*>() == nullptr);
        QVERIFY(form.findChild<QToolBar*>() == nullptr);

        // Centred on the screen.
        const QPoint offset =
            form.geometry().center() - form.screen()->availableGeometry().center();
        QVERIFY2(offset.manhattanLength() <= 2, "not centred");

        // Testo follows the window's edges.
        form.resize(900, 700);
        QTRY_COMPARE(form.Testo->size(), form.centralWidget()->size() - QSize(9, 42));
        QCOMPARE(form.statusLine->geometry(),
                 QRect(0, form.centralWidget()->height() - 34, form.centralWidget()->width(), 34));
    }

    void menuAndComponents() {
        TForm1 form;
        QCOMPARE(form.MainMenu1, form.menuBar());
        QCOMPARE(form.MainMenu1->actions().size(), 1);
        // The captions as a person sees and hears them (a screen reader's names), each with its
        // first letter as its access key and no shortcut.
        QAccessibleInterface* bar = QAccessible::queryAccessibleInterface(form.MainMenu1);
        QCOMPARE(bar->child(0)->text(QAccessible::Name), QStringLiteral("File"));
        QCOMPARE(QKeySequence::mnemonic(form.FileMenu->title()),
                 QKeySequence(QStringLiteral("Alt+F")));
        QStringList items;
        QAccessibleInterface* menu = QAccessible::queryAccessibleInterface(form.FileMenu);
        QCOMPARE(menu->childCount(), 3);
        for (int i = 0; i < menu->childCount(); ++i) {
            const QAction* action = form.FileMenu->actions().at(i);
            items << menu->child(i)->text(QAccessible::Name);
            QCOMPARE(QKeySequence::mnemonic(action->text()),
                     QKeySequence(QStringLiteral("Alt+") + items.last().at(0)));
            QVERIFY(action->shortcut().isEmpty());
        }
        QCOMPARE(items, (QStringList{"Open", "Save as", "Quit"}));
        QCOMPARE(form.FileMenu->actions().at(0), form.FileOpen);
        QCOMPARE(form.FileMenu->actions().at(1), form.Saveas1);
        QCOMPARE(form.FileMenu->actions().at(2), form.Quit1);
        for (const char* name : {"Testo", "OpenDialog1", "SaveDialog1", "MainMenu1", "FileMenu",
                                 "FileOpen", "Saveas1", "Quit1"}) {
            QVERIFY2(form.findChild<QObject*>(QString::fromLatin1(name)) != nullptr, name);
        }

        QCOMPARE(form.OpenDialog1->acceptMode(), QFileDialog::AcceptOpen);
        QCOMPARE(form.OpenDialog1->directory().absolutePath(), QDir::currentPath());
        QCOMPARE(form.SaveDialog1->acceptMode(), QFileDialog::AcceptSave);
        QVERIFY(form.SaveDialog1->testOption(QFileDialog::DontConfirmOverwrite));
        QVERIFY(form.OpenDialog1->nameFilters().join(QString()).contains(QLatin1Char('*')));
    }

    void testoIsAPlainTextArea() {
        TForm1 form;
        ruk::ui::Editor& testo = editor(form);
        QCOMPARE(testo.Length(), 0);
        QVERIFY(!testo.ReadOnly());
        // Fixed pitch: a narrow and a wide letter take the same room.
        QCOMPARE(testo.TextWidth(ruk::ui::defaultStyle, "i"),
                 testo.TextWidth(ruk::ui::defaultStyle, "W"));
        QCOMPARE(testo.CodePage(), SC_CP_UTF8);
        QCOMPARE(testo.WrapMode(), Scintilla::Wrap::None);
        QCOMPARE(testo.EOLMode(), Scintilla::EndOfLine::CrLf);
        for (int margin = 0; margin < testo.Margins(); ++margin) {
            QCOMPARE(testo.MarginWidthN(margin), 0);
        }
        QVERIFY(testo.HScrollBar());
        QVERIFY(testo.VScrollBar());
    }

    // Several levels of undo, and none that takes the report away.
    void undoGoesBackStepByStepButNotPastTheReport() {
        auto form = makeForm(QStringList{ck_, nk_});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        QTest::keyClick(form->Testo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->outputBytes(), readBytes(golden_));
        // Three edits in three places, each its own step to undo.
        goToEnd(*form);
        QTest::keyClicks(form->Testo, "one");
        QTest::keyClick(form->Testo, Qt::Key_Home, Qt::ControlModifier);
        QTest::keyClicks(form->Testo, "two");
        QTest::keyClick(form->Testo, Qt::Key_End, Qt::ControlModifier);
        QTest::keyClicks(form->Testo, "three");
        QCOMPARE(form->outputBytes(), "two" + readBytes(golden_) + "onethree");
        QTest::keyClick(form->Testo, Qt::Key_Z, Qt::ControlModifier);
        QTest::keyClick(form->Testo, Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(form->outputBytes(), readBytes(golden_) + "one");
        for (int i = 0; i < 5; ++i) {
            QTest::keyClick(form->Testo, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(form->outputBytes(), readBytes(golden_));
    }

    void openShowsTheReport() {
        auto form = makeForm(QStringList{ck_, nk_});
        form->FileOpen->trigger();
        QVERIFY(errors_.isEmpty());
        const std::string report = form->outputBytes();
        QCOMPARE(report, readBytes(golden_));
        QCOMPARE(report, reportOf({ck_, nk_}, *dir_));
        // The text area shows it line by line, the move lines under each other.
        QCOMPARE(lineOf(*form, 0), QStringLiteral("AS   QH   6C   JH   5D   2S   CK\r\n"));
        QCOMPARE(lineOf(*form, 2), QStringLiteral("CPPTTTUNCK\r\n"));
        QCOMPARE(lineOf(*form, 3), QStringLiteral("CPPTTTUNCK\r\n"));
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    void cancelledOpenKeepsTheOutput() {
        auto form = makeForm(std::nullopt);
        form->form().setOutput("kept\r\n");
        form->FileOpen->trigger();
        QCOMPARE(form->outputBytes(), std::string("kept\r\n"));
        QVERIFY(errors_.isEmpty());
    }

    void secondOpenShowsOnlyItsOwnFiles() {
        QStringList chosen{ck_, nk_};
        auto form = makeForm();
        form->prompts.chooseLogs = [&chosen] {
            return std::optional<std::vector<std::string>>(paths(chosen));
        };
        form->FileOpen->trigger();
        QCOMPARE(form->outputBytes(), readBytes(golden_));

        chosen = QStringList{nk_};
        form->FileOpen->trigger();
        QCOMPARE(form->outputBytes(), reportOf({nk_}, *dir_));
        QVERIFY(errors_.isEmpty());
    }

    void missingFileShowsTheErrorAndEmptiesTheOutput() {
        const QString missing = file("missing_CK.log");
        auto form = makeForm(QStringList{ck_, missing, nk_});
        form->form().setOutput("earlier report\r\n");
        form->FileOpen->trigger();
        QCOMPARE(errors_, QStringList{QStringLiteral("File not found.\n\n") +
                                      QDir::toNativeSeparators(missing)});
        QCOMPARE(form->outputBytes(), std::string());
        QVERIFY(QApplication::overrideCursor() == nullptr);
    }

    // The real open dialog: a typed name of a missing log is accepted, and the run names it.
    void typedNameOfAMissingLogReachesTheRun() {
        TForm1 form;
        keepErrors(form);
        form.OpenDialog1->setDirectory(q(dir_->path().string()));
        bool enabled = false;
        whenDialogShows(&form, [&enabled](QFileDialog* dialog) {
            dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))
                ->setText(QStringLiteral("typed_missing.log"));
            enabled = openButton(dialog)->isEnabled();
            openButton(dialog)->click();
        });
        form.FileOpen->trigger();
        QVERIFY(enabled);
        QCOMPARE(errors_, QStringList{QStringLiteral("File not found.\n\n") +
                                      QDir::toNativeSeparators(file("typed_missing.log"))});
    }

    // Logs selected in the dialog's list, one of which then vanishes before Open is pressed:
    // every chosen log reaches the run, in the order chosen, and the vanished one is named.
    void selectedLogThatVanishedReachesTheRun() {
        TempDir folder;
        const QString first = q(folder.write("first.log", readBytes(ck_)));
        const QString second = q(folder.write("second.log", readBytes(nk_)));
        TForm1 form;
        keepErrors(form);
        form.OpenDialog1->setDirectory(q(folder.path().string()));
        bool listed = false;
        bool dropped = false;
        whenDialogShows(&form, [&](QFileDialog* dialog) {
            auto* list = dialog->findChild<QListView*>(QStringLiteral("listView"));
            QAbstractItemModel* model = list->model();
            listed = QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 2; });
            for (int row = 0; row < 2; ++row) {
                list->selectionModel()->select(model->index(row, 0, list->rootIndex()),
                                               QItemSelectionModel::Select |
                                                   QItemSelectionModel::Rows);
            }
            std::filesystem::remove(second.toStdString());
            dropped = QTest::qWaitFor([&] { return model->rowCount(list->rootIndex()) == 1; });
            openButton(dialog)->click();
        });
        form.FileOpen->trigger();
        QVERIFY(listed);
        QVERIFY(dropped);
        QCOMPARE(errors_, QStringList{QStringLiteral("File not found.\n\n") +
                                      QDir::toNativeSeparators(second)});
        Q_UNUSED(first);
    }

    void errorBoxIsModalWithTheApplicationsTitle() {
        TForm1 form;
        form.prompts.chooseLogs = [this] {
            return std::optional<std::vector<std::string>>(paths({file("gone.log")}));
        };
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        whenBoxShows(&form, [&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            box->button(QMessageBox::Ok)->click();
        });
        form.FileOpen->trigger();
        QCOMPARE(text, QStringLiteral("File not found.\n\n") +
                           QDir::toNativeSeparators(file("gone.log")));
        QCOMPARE(title, QStringLiteral("Ruk"));
        QCOMPARE(icon, QMessageBox::Critical);
    }

    void saveUneditedReportWritesWhatRukReportWrites() {
        const QString saved = file("saved.txt");
        auto form = makeForm(QStringList{ck_, nk_}, saved);
        form->FileOpen->trigger();
        form->Saveas1->trigger();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(readBytes(saved), reportOf({ck_, nk_}, *dir_));

        // Over an existing file, without a question.
        std::ofstream(saved.toStdString()) << "old contents that are longer than nothing";
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), readBytes(golden_));
    }

    void saveKeepsTheUsersEdits() {
        const QString saved = file("edited.txt");
        auto form = makeForm(QStringList{ck_, nk_}, saved);
        form->FileOpen->trigger();
        goToEnd(*form);
        QTest::keyClicks(form->Testo, "note");
        QTest::keyClick(form->Testo, Qt::Key_Return);
        typeText(form->Testo, QStringLiteral("été €"));
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved),
                 readBytes(golden_) + "note\r\n\xC3\xA9t\xC3\xA9 \xE2\x82\xAC\r\n");
    }

    void cancelledSaveWritesNothing() {
        auto form = makeForm(QStringList{ck_, nk_}, std::nullopt);
        form->FileOpen->trigger();
        form->Saveas1->trigger();
        QVERIFY(errors_.isEmpty());
        QVERIFY(!std::filesystem::exists(dir_->path() / "edited.txt.txt"));
    }

    void emptyOutputSavesAnEmptyFile() {
        const QString saved = file("empty.txt");
        std::ofstream(saved.toStdString()) << "old";
        auto form = makeForm(std::nullopt, saved);
        form->Saveas1->trigger();
        QVERIFY(errors_.isEmpty());
        QVERIFY(QFileInfo::exists(saved));
        QCOMPARE(readBytes(saved), std::string());
    }

    void lastLineWithoutLineEndGetsOne() {
        const QString saved = file("typed.txt");
        auto form = makeForm(std::nullopt, saved);
        QTest::keyClicks(form->Testo, "one");
        QTest::keyClick(form->Testo, Qt::Key_Return);
        QTest::keyClicks(form->Testo, "two");
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), std::string("one\r\ntwo\r\n"));
    }

    void eightBitReportIsShownAndSavedByteForByte() {
        TempDir logs;
        // A card text with the byte E9, which is not UTF-8 on its own.
        const std::string log = "1:TF:CK:\r\n2:EV:GC:\xE9S;downColorCardView\r\n"
                                "3:EV:PM:0;upCardView\r\n4:EV:GE:\r\n5:EV:GE:\r\n";
        const QString path = q(logs.write("latin_CK.log", log));
        const QString saved = q((logs.path() / "saved.txt").string());
        auto form = makeForm(QStringList{path}, saved);
        form->FileOpen->trigger();
        const std::string report = reportOf({path}, *dir_);
        QVERIFY(!ruk::isValidUtf8(report));
        QCOMPARE(form->outputBytes(), report);
        QVERIFY(lineOf(*form, 0).startsWith(QStringLiteral("\u00E9S   ")));

        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), report);

        // A typed character that one byte holds stays one byte ...
        goToEnd(*form);
        typeText(form->Testo, QStringLiteral("\u00E8"));
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), report + "\xE8\r\n");

        // ... and one that it cannot hold turns the whole text to UTF-8 rather than be lost.
        typeText(form->Testo, QStringLiteral("\u20AC"));
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), ruk::latin1ToUtf8(report + "\xE8") + "\xE2\x82\xAC\r\n");
    }

    // A save that finds the copy of old text that a killed save left beside the file says where
    // it is, in a warning box, and saves.
    void saveAfterAStoppedSaveWarnsWhereTheOldTextIs() {
        const QString saved = file("linked.txt");
        std::filesystem::remove(saved.toStdString());
        std::filesystem::remove(saved.toStdString() + ".ruk-old");
        std::ofstream(saved.toStdString()) << "half written";
        std::filesystem::create_hard_link(saved.toStdString(),
                                          file("other-name.txt").toStdString());
        std::ofstream(saved.toStdString() + ".ruk-old") << "old text\n";
        auto form = makeForm(std::nullopt, saved);
        QStringList warnings;
        form->prompts.showWarning = [&warnings](std::string_view text) {
            warnings.append(shown(text));
        };
        form->form().setOutput("text\r\n");
        form->Saveas1->trigger();
        QVERIFY(errors_.isEmpty());
        QCOMPARE(warnings, QStringList{QStringLiteral("Saved \"%1\", but an earlier save was "
                                                      "stopped; the old text is in %1.ruk-old.")
                                           .arg(saved)});
        QCOMPARE(readBytes(saved), std::string("text\r\n"));
        QCOMPARE(readBytes(saved + QStringLiteral(".ruk-old")), std::string("old text\n"));
        std::filesystem::remove(file("other-name.txt").toStdString());
    }

    void saveIntoAMissingFolderCannotCreateTheFile() {
        const QString saved = file("no-such-folder/out.txt");
        auto form = makeForm(QStringList{ck_, nk_}, saved);
        form->FileOpen->trigger();
        form->Saveas1->trigger();
        QCOMPARE(errors_.size(), 1);
        const QString prefix =
            QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(saved));
        QVERIFY2(errors_.constFirst().startsWith(prefix), qPrintable(errors_.constFirst()));
        QVERIFY(errors_.constFirst().endsWith(QLatin1Char('.')));
        QVERIFY(!errors_.constFirst().endsWith(QStringLiteral("..")));
        QVERIFY(!QFileInfo::exists(saved));
    }

    void quitAsksAndYesEndsTheProgram() {
        TForm1 form;
        form.show();
        QString text;
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        QString yes;
        QString no;
        bool yesIsDefault = false;
        bool noOnEscape = false;
        whenBoxShows(&form, [&](QMessageBox* box) {
            text = box->text();
            title = box->windowTitle();
            icon = box->icon();
            yes = box->button(QMessageBox::Yes)->text();
            no = box->button(QMessageBox::No)->text();
            yesIsDefault = static_cast<QAbstractButton*>(box->defaultButton()) ==
                           box->button(QMessageBox::Yes);
            noOnEscape = box->escapeButton() == box->button(QMessageBox::No);
            box->button(QMessageBox::Yes)->click();
        });
        QTimer::singleShot(0, &form, [&form] { form.Quit1->trigger(); });
        QCOMPARE(runEventLoop(), 0);
        QCOMPARE(text, QStringLiteral("Exit now?"));
        QCOMPARE(title, QStringLiteral("Confirm"));
        QCOMPARE(icon, QMessageBox::Question);
        QCOMPARE(yes, QStringLiteral("&Yes"));
        QCOMPARE(no, QStringLiteral("&No"));
        QVERIFY(yesIsDefault);
        QVERIFY(noOnEscape);
    }

    void quitAnsweredNoOrEscapeGoesOn() {
        TForm1 form;
        form.show();
        whenBoxShows(&form, [](QMessageBox* box) { box->button(QMessageBox::No)->click(); });
        QTimer::singleShot(0, &form, [&form] { form.Quit1->trigger(); });
        QTimer::singleShot(300, &form, [&form] {
            whenBoxShows(&form, [](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Escape); });
            form.Quit1->trigger();
        });
        QTimer::singleShot(600, &form, [] { QCoreApplication::exit(7); });
        QCOMPARE(runEventLoop(), 7);
        QVERIFY(form.isVisible());
    }

    // The report of three logs whose games all disagree somewhere: each one's margin text, mark
    // and box. The text and what Save as writes stay the report. Leaves a screenshot.
    void marksAndMarginOfADisagreeingReport() {
        const QString saved = file("marked.txt");
        auto form = makeForm(QStringList{ck_, nk_, replay_}, saved);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        QVERIFY(errors_.isEmpty());
        // Each line's margin text, mark and box ("from-to" in moves' characters): game 1 parts
        // at its fifth move (T against U), game 2 where the third line ends (nothing to box
        // there), game 3 at CK against NK.
        const std::vector<std::string> expected = ruk::testing::goldenMarks(
            ruk::testing::readFile(RUK_SOURCE_DIR "/tests/golden/match42_with_replay_marks.txt"));
        QCOMPARE(expected.size(), std::size_t{19});
        QTRY_COMPARE(ruk::testing::shownMarks(form->form(), expected.size()), expected);
        QVERIFY(editor(*form).MarginWidthN(0) > 0);

        const std::string report = reportOf({ck_, nk_, replay_}, *dir_);
        QCOMPARE(form->outputBytes(), report);
        form->Saveas1->trigger();
        QCOMPARE(readBytes(saved), report);

        QVERIFY(form->grab().save(QStringLiteral(RUK_MARKS_SCREENSHOT)));
        qInfo("screenshot of the marked report: %s", RUK_MARKS_SCREENSHOT);
    }

    // What the report's bytes came from, asked for the caret's place: the record behind a boxed
    // move, which the status line shows, still found once a line is added above its game, and none
    // once the line is typed into.
    void theRecordBehindAMoveFollowsTheEdits() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        ruk::ui::Editor& e = editor(*form);
        QCOMPARE(box(*form, 4), QStringLiteral("4-5")); // game 1's replay line, its fifth move
        ruk::ui::PlaceSource at = form->form().sourceAt(e.PositionFromLine(4) + 4);
        QCOMPARE(at.place.game, std::size_t{1});
        QCOMPARE(at.place.line, std::size_t{4});
        QVERIFY(at.game != nullptr);
        QCOMPARE(at.byte.kind, ruk::ByteSource::Kind::move);
        QCOMPARE(at.byte.record.log, std::size_t{2});
        const ruk::RecordLine record = at.game->record(at.byte.record);
        QCOMPARE(record.code, std::string_view("U"));
        QCOMPARE(record.move, std::size_t{4});
        std::vector<std::string> logLines;
        std::istringstream log(readBytes(replay_));
        for (std::string line; std::getline(log, line);) {
            logLines.push_back(line.substr(0, line.find('\r')));
        }
        QCOMPARE(record.text, logLines.at(record.number - 1));
        // The status line says it, once the caret is there.
        e.GotoPos(e.PositionFromLine(4) + 4);
        QTRY_COMPARE(form->statusLine->text(),
                     QStringLiteral("match42_replay_NK.log:%1: %2   move 5 of %3")
                         .arg(record.number)
                         .arg(q(logLines.at(record.number - 1)))
                         .arg(at.game->logs[2].records.moves));

        e.GotoPos(0);
        QTest::keyClick(form->Testo, Qt::Key_Return);
        at = form->form().sourceAt(e.PositionFromLine(5) + 4);
        QCOMPARE(at.place.game, std::size_t{1});
        QCOMPARE(at.byte.kind, ruk::ByteSource::Kind::move);
        QCOMPARE(at.game->record(at.byte.record).number, record.number);
        QCOMPARE(form->form().sourceAt(0).place.game, std::size_t{0});

        e.GotoPos(e.PositionFromLine(5) + 4);
        QTest::keyClicks(form->Testo, "N");
        at = form->form().sourceAt(e.PositionFromLine(5) + 4);
        QCOMPARE(at.place.game, std::size_t{1});
        QVERIFY(at.edited);
        QCOMPARE(at.byte.kind, ruk::ByteSource::Kind::none);
        QTRY_VERIFY(form->statusLine->text().startsWith(
            QStringLiteral("Game 1: an edited line, from no record; ")));
        // Undone back to the report as shown: its own again.
        for (int i = 0; i < 2; ++i) {
            QTest::keyClick(form->Testo, Qt::Key_Z, Qt::ControlModifier);
        }
        QCOMPARE(form->outputBytes(), reportOf({ck_, nk_, replay_}, *dir_));
        QCOMPARE(form->form().sourceAt(e.PositionFromLine(4) + 4).byte.kind,
                 ruk::ByteSource::Kind::move);
    }

    // What the window draws over the lines in view: a pink background across a marked line, the
    // margin's texts, and the red mark after a line that lacks its last moves.
    void marksAreDrawnOverTheLines() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        ruk::ui::Editor& e = editor(*form);
        QTRY_VERIFY(!form->form().marks().overlay().empty());
        const QImage image = form->Testo->viewport()->grab().toImage();
        const auto middleOf = [&](int line) {
            return e.PointYFromPosition(e.PositionFromLine(line)) + e.TextHeight(line) / 2;
        };
        const int margin = e.MarginWidthN(ruk::ui::TestoMarks::textMargin);
        const int right = image.width() - 3;
        const QColor pink(255, 224, 224);
        QCOMPARE(image.pixelColor(right, middleOf(4)), pink); // game 1's odd log
        QCOMPARE(image.pixelColor(right, middleOf(16)), pink);
        QCOMPARE(image.pixelColor(right, middleOf(3)), QColor(Qt::white));
        // Some ink in the margin beside a deal line and a move line, none beside an empty line.
        const auto inked = [&](int line, int from, int to) {
            const int y = e.PointYFromPosition(e.PositionFromLine(line));
            int dark = 0;
            for (int x = from; x < to; ++x) {
                for (int dy = 0; dy < e.TextHeight(line); ++dy) {
                    const QColor c = image.pixelColor(x, y + dy);
                    dark += c.lightness() < 160 ? 1 : 0;
                }
            }
            return dark;
        };
        QVERIFY(inked(0, 0, margin) > 0);
        QVERIFY(inked(2, 0, margin) > 0);
        QCOMPARE(inked(1, 0, margin), 0);
        // Game 2's odd log lacks its last move: red after the line's end, nothing after another.
        const auto reddish = [&](int line) {
            const int y = e.PointYFromPosition(e.PositionFromLine(line));
            const int x = e.PointXFromPosition(e.LineEndPosition(line));
            int red = 0;
            for (int dx = 0; dx < 3 * e.TextWidth(ruk::ui::defaultStyle, "m"); ++dx) {
                for (int dy = 0; dy < e.TextHeight(line); ++dy) {
                    const QColor c = image.pixelColor(x + dx, y + dy);
                    red += c.red() > c.green() + 60 ? 1 : 0;
                }
            }
            return red;
        };
        QVERIFY(reddish(10) > 0);
        QCOMPARE(reddish(16), 0);
    }

    // A long report, judged here or on a thread of its own: the lines that come into view get
    // their marks, and the games' numbers stay right after edits above them that add lines,
    // remove them and break a game.
    void marksOfLinesThatComeIntoView_data() {
        QTest::addColumn<bool>("apart");
        QTest::newRow("judged here") << false;
        QTest::newRow("judged on a thread") << true;
    }

    void marksOfLinesThatComeIntoView() {
        QFETCH(bool, apart);
        std::string report;
        constexpr int games = 3000;
        for (int game = 0; game < games; ++game) {
            report += "d" + std::to_string(game) + "   NK\r\n\r\nPTU\r\n";
            report += game % 7 == 3 ? "PTT\r\n\r\n" : "PTU\r\n\r\n";
        }
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.form().judgeApartFrom(apart ? 0 : report.size() + 1);
        form.form().setOutput(report, {"a.log", "b.log"});
        ruk::ui::Editor& e = editor(form);
        // Every line in view as it is judged from the text: games of 5 lines from line `first`,
        // the first of them game `firstIndex` of the report (from 0), numbered `shift` less.
        const auto checkView = [&](int first, int firstIndex, int shift) {
            const auto& overlay = form.form().marks().overlay();
            if (overlay.empty() || overlay.front().line != e.FirstVisibleLine()) {
                return false;
            }
            for (const auto& over : overlay) {
                const auto line = static_cast<int>(over.line);
                const int index = firstIndex + (line - first) / 5;
                const int within = index < games ? (line - first) % 5 : 1;
                const QString margin = QString::fromStdString(over.margin).trimmed();
                const QString expected = within == 0   ? QString::number(index + 1 - shift)
                                         : within == 2 ? QStringLiteral("a.log")
                                         : within == 3 ? QStringLiteral("b.log")
                                                       : QString();
                const bool odd = index % 7 == 3 && (within == 2 || within == 3);
                if (margin != expected || over.marked != odd) {
                    qWarning("line %d: \"%s\" %d", line, qPrintable(margin), over.marked);
                    return false;
                }
            }
            return true;
        };
        QTRY_VERIFY(checkView(0, 0, 0));
        e.DocumentEnd();
        QTRY_VERIFY(checkView(0, 0, 0));
        // The last disagreeing game's lines, now in view, have their box.
        const int lastOdd = games - 1 - (games - 1 - 3) % 7;
        QTRY_COMPARE(box(form, lastOdd * 5 + 3), QStringLiteral("2-3"));

        // Two lines added at the very top, outside every game: the games move down.
        e.InsertText(0, "note\r\n\r\n");
        e.DocumentEnd();
        QTRY_VERIFY(checkView(2, 0, 0));
        // The first game broken (the empty line after its deal line gone): the rest are
        // numbered from 1 again.
        e.DeleteRange(e.PositionFromLine(3), 2);
        e.DocumentEnd();
        QTRY_VERIFY(checkView(6, 1, 1));
        // And both edits taken back.
        e.Undo();
        e.Undo();
        e.DocumentEnd();
        QTRY_VERIFY(checkView(0, 0, 0));
        QCOMPARE(form.outputBytes(), report);
    }

    // Typing re-judges the game being edited; a line break that breaks a game renumbers the rest.
    void marksFollowEdits() {
        auto form = makeForm(QStringList{ck_, nk_});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        QTRY_COMPARE(marginText(*form, 5), QStringLiteral("2"));
        QVERIFY(!marked(*form, 2));

        // A move typed at the end of the first game's first line: that game disagrees.
        ruk::testing::putCaret(editor(*form), 2, 10);
        QTest::keyClicks(form->Testo, "P");
        QTRY_VERIFY(marked(*form, 2));
        QTRY_COMPARE(box(*form, 2), QStringLiteral("10-11"));
        QVERIFY(marked(*form, 3));
        QCOMPARE(box(*form, 3), QStringLiteral("^10")); // two logs: each is odd to the other
        QVERIFY(!marked(*form, 7));

        // Taken back: it agrees again.
        QTest::keyClick(form->Testo, Qt::Key_Backspace);
        QTRY_VERIFY(!marked(*form, 2));
        QCOMPARE(box(*form, 2), QString());

        // A line break in a move line: the first game is a game no more, the second is now 1.
        QTest::keyClick(form->Testo, Qt::Key_Return);
        QTRY_COMPARE(marginText(*form, 6), QStringLiteral("1"));
        QCOMPARE(marginText(*form, 0), QString());
        QCOMPARE(marginText(*form, 2), QString());
        std::string broken = readBytes(golden_);
        broken.insert(broken.find("CPPTTTUNCK") + 10, "\r\n");
        QCOMPARE(form->outputBytes(), broken);
    }

    void f8GoesToTheNextAndPreviousDisagreement() {
        // Four games; the second and the fourth disagree.
        const std::string report = "a   b\r\n\r\nCKP\r\nCKP\r\n\r\n"
                                   "c   d\r\n\r\nCKP\r\nNKP\r\n\r\n"
                                   "e   f\r\n\r\nU\r\nU\r\n\r\n"
                                   "g   h\r\n\r\nT\r\nTT\r\n\r\n";
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        form.form().setOutput(report, {"one.log", "two.log"});
        QCOMPARE(caretLine(form), 0);
        const QList<QPair<Qt::KeyboardModifiers, int>> steps = {
            {Qt::NoModifier, 5},     {Qt::NoModifier, 15}, {Qt::NoModifier, 5}, // round
            {Qt::ShiftModifier, 15},                                            // and back
            {Qt::ShiftModifier, 5},
        };
        for (const auto& [modifiers, line] : steps) {
            QTest::keyClick(form.Testo, Qt::Key_F8, modifiers);
            QCOMPARE(caretLine(form), line);
        }
        // From a move line, Shift+F8 goes to the game before its own.
        ruk::testing::putCaret(editor(form), 17, 0);
        QTest::keyClick(form.Testo, Qt::Key_F8, Qt::ShiftModifier);
        QCOMPARE(caretLine(form), 5);
        QCOMPARE(form.outputBytes(), report);
        QCOMPARE(form.FileMenu->actions().size(), 3);
    }

    // Logs dropped on the text or on the window: the same Open as the menu, in the drop's order.
    void droppedLogsAreOpenedInTheirOrder() {
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->form().setOutput("earlier text\r\n");
        QVERIFY(drop(form->Testo->viewport(),
                     {QUrl::fromLocalFile(replay_), QUrl::fromLocalFile(ck_)}));
        const std::string report = reportOf({replay_, ck_}, *dir_);
        QVERIFY(report != reportOf({ck_, replay_}, *dir_));
        QTRY_COMPARE(form->outputBytes(), report);
        QTRY_COMPARE(marginText(*form, 2), QStringLiteral("match42_replay_NK.log"));
        QCOMPARE(marginText(*form, 3), QStringLiteral("match42_CK.log"));

        QVERIFY(drop(form.get(), {QUrl::fromLocalFile(ck_), QUrl::fromLocalFile(nk_)}));
        QTRY_COMPARE(form->outputBytes(), readBytes(golden_));

        // A log that cannot be read: the error box names it and the text is emptied.
        const QString missing = file("dropped_missing.log");
        QVERIFY(drop(form->Testo->viewport(), {QUrl::fromLocalFile(missing)}));
        QTRY_COMPARE(errors_, QStringList{QStringLiteral("File not found.\n\n") +
                                          QDir::toNativeSeparators(missing)});
        QCOMPARE(form->outputBytes(), std::string());

        // Something that is not a local file opens nothing.
        form->form().setOutput("kept\r\n");
        const QList<QUrl> page{QUrl(QStringLiteral("https://example.org/a.log"))};
        QVERIFY(!drop(form.get(), page));
        drop(form->Testo->viewport(), page); // Testo takes it, and does nothing with it
        QTest::qWait(50);
        QCOMPARE(form->outputBytes(), std::string("kept\r\n"));
        QCOMPARE(errors_.size(), 1);
    }

    // `ruk LOG...`: the logs as full paths, in their order, opened as File > Open would.
    void logsOnTheCommandLineAreOpened() {
        const QString before = QDir::currentPath();
        QVERIFY(QDir::setCurrent(q(dir_->path().string())));
        std::string program = "ruk";
        std::string first = "match42_CK.log";
        std::string second = "match42_NK.log";
        char* argv[] = {program.data(), first.data(), second.data(), nullptr};
        const std::vector<std::string> logs = ruk::logsOnCommandLine(3, argv);
        QVERIFY(QDir::setCurrent(before));
        QCOMPARE(logs, (std::vector<std::string>{ck_.toStdString(), nk_.toStdString()}));
        QVERIFY(ruk::logsOnCommandLine(1, argv).empty());

        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->openLogs(logs);
        QVERIFY(errors_.isEmpty());
        QCOMPARE(form->outputBytes(), readBytes(golden_));
        QTRY_COMPARE(marginText(*form, 3), QStringLiteral("match42_NK.log"));
    }

    // F10, and Alt with the menu's first letter, open the menu "File"; Alt+F types nothing. Then
    // O, S and Q pick Open, Save as and Quit.
    void menuOpensFromTheKeyboard() {
        TForm1 form;
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        const QList<QPair<Qt::Key, Qt::KeyboardModifiers>> keys = {
            {Qt::Key_F10, Qt::NoModifier},
            {Qt::Key_F, Qt::AltModifier},
        };
        for (const auto& [key, modifiers] : keys) {
            QTest::keyClick(form.Testo, key, modifiers);
            QTRY_VERIFY(form.FileMenu->isVisible());
            QTest::keyClick(form.FileMenu, Qt::Key_Escape);
            QTRY_VERIFY(!form.FileMenu->isVisible());
        }
        QCOMPARE(editor(form).Length(), 0);

        QStringList picked;
        form.prompts.chooseLogs = [&picked] {
            picked << QStringLiteral("Open");
            return std::optional<std::vector<std::string>>();
        };
        form.prompts.chooseSavePath = [&picked] {
            picked << QStringLiteral("Save as");
            return std::optional<std::string>();
        };
        form.prompts.askYesNo = [&picked](std::string_view, std::string_view) {
            picked << QStringLiteral("Quit");
            return false;
        };
        for (const Qt::Key letter : {Qt::Key_O, Qt::Key_S, Qt::Key_Q}) {
            QTest::keyClick(form.Testo, Qt::Key_F, Qt::AltModifier);
            QTRY_VERIFY(form.FileMenu->isVisible());
            QTest::keyClick(form.FileMenu, letter);
            QTRY_VERIFY(!form.FileMenu->isVisible());
        }
        QTRY_COMPARE(picked, (QStringList{"Open", "Save as", "Quit"}));
        QCOMPARE(editor(form).Length(), 0);
    }

    // A log name too long for the margin is shortened, keeping what tells it from the others:
    // the margin never takes more than a quarter of the text area.
    void longLogNamesAreShortenedKeepingWhatTellsThemApart() {
        const std::string longName =
            "a_very_long_log_name_from_the_tournament_server_round_twelve_CK.log";
        TForm1 form;
        form.resize(600, 400);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.form().setOutput(readBytes(golden_), {longName, "match42_NK.log"});
        const int quarter = form.Testo->viewport()->width() / 4;
        QTRY_VERIFY(editor(form).MarginWidthN(0) <= quarter);
        QTRY_VERIFY(marginText(form, 2).contains(QStringLiteral("\u2026")));
        const QString name = marginText(form, 2);
        QVERIFY(name.startsWith(QStringLiteral("a_very")));
        // What the two names share at their end, ".log", goes first: the role stays.
        QVERIFY(name.endsWith(QStringLiteral("CK\u2026")));
        QCOMPARE(marginText(form, 3), QStringLiteral("match42_NK.log"));
        // More room: more of the name.
        form.resize(790, 400);
        QTRY_VERIFY(marginText(form, 2).size() > name.size());
        QVERIFY(editor(form).MarginWidthN(0) <= form.Testo->viewport()->width() / 4);
    }

    // Four logs whose names differ only in their middles: the margin shows those middles, and the
    // mouse resting on a name shows the log's full path.
    void logNamesTellTheSetApartAndShowTheirPaths() {
        const std::string front = "tournament_2027_round_07_table_";
        const std::string back = "_engine_v3.14159_build_release.log";
        QStringList logs;
        for (const char* middle : {"CK_alpha", "CK_beta", "NK_alpha", "NK_beta"}) {
            const std::string from = middle[0] == 'C' ? ck_.toStdString() : nk_.toStdString();
            logs << q(dir_->write(front + middle + back, readBytes(q(from))));
        }
        auto form = makeForm(logs);
        form->resize(700, 400);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->FileOpen->trigger();
        QTRY_COMPARE(marginText(*form, 2), QStringLiteral("\u2026CK_alpha\u2026"));
        QCOMPARE(marginText(*form, 5), QStringLiteral("\u2026NK_beta\u2026"));

        ruk::ui::Editor& e = editor(*form);
        QCOMPARE(shownTip(), QString());
        const int y = static_cast<int>(e.PointYFromPosition(e.PositionFromLine(3))) + 2;
        QTest::mouseMove(form->Testo->viewport(), QPoint(4, y));
        QTRY_COMPARE(shownTip(), logs[1]);
        // Gone once the mouse moves on.
        QTest::mouseMove(form->Testo->viewport(), QPoint(form->Testo->viewport()->width() / 2, y));
        QTRY_COMPARE(shownTip(), QString());
    }

    // The real save dialog, twice onto an existing name typed with its completion list showing:
    // nothing of the dialog stays on screen.
    void saveDialogLeavesNothingBehind() {
        TForm1 form;
        keepErrors(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.form().setOutput("text\r\n");
        form.SaveDialog1->setDirectory(q(dir_->path().string()));
        for (int round = 0; round < 2; ++round) {
            whenDialogShows(&form, [](QFileDialog* dialog) {
                auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
                QTest::keyClicks(name, QStringLiteral("match42_C"));
                QTest::qWait(50);
                name->setText(QStringLiteral("popup.txt"));
                dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Save)
                    ->click();
            });
            form.Saveas1->trigger();
        }
        QVERIFY(errors_.isEmpty());
        QCOMPARE(readBytes(file("popup.txt")), std::string("text\r\n"));
        for (QWidget* window : QApplication::topLevelWidgets()) {
            QVERIFY2(window == &form || !window->isVisible(),
                     qPrintable(window->metaObject()->className()));
        }
    }

    // The real save dialog, a name typed into it: ".txt" is added to a new name, not to a device
    // or a named pipe, which are written into as they are.
    void saveAsTakesADeviceAsItIs() {
        TForm1 form;
        keepErrors(form);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        form.form().setOutput("text\r\n");
        form.SaveDialog1->setDirectory(q(dir_->path().string()));
        const std::string fifo = (dir_->path() / "fifo").string();
        QCOMPARE(::mkfifo(fifo.c_str(), 0644), 0);
        // A reader, so that opening it for writing does not wait.
        const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK);
        QVERIFY(reader >= 0);
        for (const QString& typed :
             {QStringLiteral("fifo"), QStringLiteral("/dev/null"), QStringLiteral("plain")}) {
            whenDialogShows(&form, [typed](QFileDialog* dialog) {
                dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))->setText(typed);
                dialog->findChild<QDialogButtonBox*>(QStringLiteral("buttonBox"))
                    ->button(QDialogButtonBox::Save)
                    ->click();
            });
            form.Saveas1->trigger();
        }
        char got[16] = {};
        const ssize_t n = ::read(reader, got, sizeof got);
        ::close(reader);
        QVERIFY(errors_.isEmpty());
        QCOMPARE(std::string(got, n < 0 ? 0 : static_cast<std::size_t>(n)),
                 std::string("text\r\n"));
        QVERIFY(!QFileInfo::exists(file("fifo.txt")));
        QVERIFY(!QFileInfo::exists(QStringLiteral("/dev/null.txt")));
        QCOMPARE(readBytes(file("plain.txt")), std::string("text\r\n"));
        std::filesystem::remove(fifo);
    }

    // Ctrl+F opens the find box; Return finds, Escape closes it and leaves the text found
    // selected, so that typing replaces it. F3 and Shift+F3 find again down and up; going round
    // and finding nothing say so in a tip.
    void findBoxAndF3() {
        auto form = makeForm(QStringList{ck_, nk_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        QTest::keyClick(form->Testo, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(form->findDialog != nullptr && form->findDialog->isVisible());
        ruk::FindDialog& box = *form->findDialog;
        QVERIFY(box.down->isChecked());
        box.text->setText(QStringLiteral("ck"));
        QTest::keyClick(box.text, Qt::Key_Return);
        // Not matching case: the "CK" that ends the first deal line.
        QCOMPARE(QString::fromStdString(editor(*form).GetSelText()), QStringLiteral("CK"));
        QCOMPARE(caretLine(*form), 0);
        box.matchCase->setChecked(true);
        QTest::keyClick(box.text, Qt::Key_Return);
        QVERIFY(editor(*form).CallTipActive()); // "ck" is nowhere
        QTest::keyClick(&box, Qt::Key_Escape);
        QTRY_VERIFY(!box.isVisible());
        QTRY_VERIFY(form->Testo->hasFocus());
        QCOMPARE(QString::fromStdString(editor(*form).GetSelText()), QStringLiteral("CK"));

        // F3 again: the next CK, down; Shift+F3: back up.
        box.matchCase->setChecked(false);
        form->form().find({"CK", true, true});
        const int first = caretLine(*form);
        QTest::keyClick(form->Testo, Qt::Key_F3);
        const int second = caretLine(*form);
        QVERIFY(second > first);
        QTest::keyClick(form->Testo, Qt::Key_F3, Qt::ShiftModifier);
        QCOMPARE(caretLine(*form), first);
        // From the last one down, round to the first, with a tip.
        editor(*form).DocumentEnd();
        QTest::keyClick(form->Testo, Qt::Key_F3);
        QCOMPARE(caretLine(*form), 0);
        QVERIFY(editor(*form).CallTipActive());
        // Typing replaces what was found; the report is otherwise the same.
        QTest::keyClicks(form->Testo, "X");
        std::string edited = readBytes(golden_);
        edited.replace(edited.find("CK"), 2, "X");
        QCOMPARE(form->outputBytes(), edited);
    }

    // F12: the window "Records of game N", owned by the window and not modal, with each log's
    // lines of the game under its full path, their numbers in the margin, the record behind the
    // boxed move at the caret selected and boxed, in view; read-only, Ctrl+C copies, Ctrl+F finds.
    // F12 on another game shows that game in the same window, the context menu too; Escape closes
    // it. Leaves a screenshot.
    void f12ShowsTheRecordsOfTheGameAtTheCaret() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        ruk::ui::Editor& e = editor(*form);
        QCOMPARE(box(*form, 4), QStringLiteral("4-5")); // game 1's replay line, its fifth move
        e.GotoPos(e.PositionFromLine(4) + 4);
        QTest::keyClick(form->Testo, Qt::Key_F12);
        QTRY_VERIFY(form->recordsDialog != nullptr && form->recordsDialog->isVisible());
        ruk::RecordsDialog* dialog = form->recordsDialog;
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Records of game 1"));
        QCOMPARE(dialog->parentWidget(), form.get());
        QVERIFY(!dialog->isModal());
        QTRY_VERIFY(dialog->text->hasFocus());
        ruk::ui::Editor& records = dialog->view().editor();
        QVERIFY(records.ReadOnly());

        // Each log's heading, its full path, then its lines of game 1 as the log has them, their
        // numbers beside them.
        const auto logLines = [](const QString& path) {
            std::vector<std::string> lines;
            std::istringstream log(readBytes(path));
            for (std::string line; std::getline(log, line);) {
                lines.push_back(line.substr(0, line.find('\r')));
            }
            return lines;
        };
        const ruk::ui::RecordsText& shownText = dialog->view().shown();
        Scintilla::Line line = 0;
        for (const QString& log : {ck_, nk_, replay_}) {
            if (line > 0) {
                QCOMPARE(records.GetLine(line++), std::string("\r\n"));
            }
            QCOMPARE(ruk::ui::lineText(records, static_cast<std::size_t>(line)), log.toStdString());
            QCOMPARE(records.StyleAt(records.PositionFromLine(line)),
                     ruk::ui::RecordsView::headingStyle);
            ++line;
            const std::vector<std::string> lines = logLines(log);
            for (std::size_t number = 1;; ++number, ++line) {
                QCOMPARE(records.MarginGetText(line), std::to_string(number));
                QCOMPARE(ruk::ui::lineText(records, static_cast<std::size_t>(line)),
                         lines.at(number - 1));
                if (lines[number - 1].find(":GE") != std::string::npos) {
                    break; // game 1's end record
                }
            }
            ++line;
        }
        QCOMPARE(static_cast<std::size_t>(line), shownText.lines.size());

        // The record selected: the replay log's turn record of the boxed move, the only one boxed.
        const Scintilla::Line selected = records.LineFromPosition(records.SelectionStart());
        QCOMPARE(static_cast<std::size_t>(selected), shownText.selected);
        const ruk::ui::PlaceSource source = form->form().sourceAt(e.PositionFromLine(4) + 4);
        const ruk::RecordLine& behind = source.game->record(source.byte.record);
        QCOMPARE(QString::fromStdString(records.GetSelText()), shown(behind.text));
        QCOMPARE(records.MarginGetText(selected), std::to_string(behind.number));
        QCOMPARE(behind.code, std::string_view("U"));
        std::vector<Scintilla::Line> boxed;
        for (Scintilla::Line l = 0; l < records.LineCount(); ++l) {
            if (records.IndicatorValueAt(ruk::ui::RecordsView::boxIndicator,
                                         records.PositionFromLine(l)) != 0) {
                boxed.push_back(l);
            }
        }
        QCOMPARE(boxed, std::vector<Scintilla::Line>{selected});
        QVERIFY(selected >= records.FirstVisibleLine() &&
                selected < records.FirstVisibleLine() + records.LinesOnScreen());

        // Read-only, and Ctrl+C copies the selection.
        QTest::keyClicks(dialog->text, "x");
        QCOMPARE(QString::fromStdString(records.GetSelText()), shown(behind.text));
        QTest::keyClick(dialog->text, Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(), shown(behind.text));
        // Ctrl+F: the records' own find box, with the selection to look for; Return finds the end
        // record after it, the text's last line; F3 the first, round from the end, with a tip.
        QTest::keyClick(dialog->text, Qt::Key_F, Qt::ControlModifier);
        QTRY_VERIFY(dialog->findDialog != nullptr && dialog->findDialog->isVisible());
        QTRY_COMPARE(QApplication::activeWindow(), dialog->findDialog);
        QVERIFY(form->findDialog == nullptr);
        QCOMPARE(dialog->findDialog->text->text(), shown(behind.text));
        dialog->findDialog->text->setText(QStringLiteral(":GE"));
        QTest::keyClick(dialog->findDialog->text, Qt::Key_Return);
        QCOMPARE(records.LineFromPosition(records.SelectionStart()), records.LineCount() - 1);
        QTest::keyClick(dialog->findDialog, Qt::Key_Escape);
        QTRY_VERIFY(dialog->text->hasFocus());
        QTest::keyClick(dialog->text, Qt::Key_F3);
        QVERIFY(records.LineFromPosition(records.SelectionStart()) < selected);
        QVERIFY(records.CallTipActive());                // round from the end
        QCOMPARE(e.LineFromPosition(e.CurrentPos()), 4); // the report's caret has not moved

        // F12 on game 3, its boxed NK: the same window, with that game.
        form->activateWindow();
        QTRY_VERIFY(form->isActiveWindow());
        QCOMPARE(box(*form, 16), QStringLiteral("3-5"));
        e.GotoPos(e.PositionFromLine(16) + 3);
        QTest::keyClick(form->Testo, Qt::Key_F12);
        QTRY_COMPARE(dialog->windowTitle(), QStringLiteral("Records of game 3"));
        QCOMPARE(form->recordsDialog, dialog);
        QCOMPARE(form->findChildren<ruk::RecordsDialog*>().size(), 1);
        const ruk::ui::PlaceSource nk = form->form().sourceAt(e.CurrentPos());
        QCOMPARE(nk.game->record(nk.byte.record).code, std::string_view("NK"));
        QCOMPARE(QString::fromStdString(records.GetSelText()),
                 shown(nk.game->record(nk.byte.record).text));
        QVERIFY(records.IndicatorValueAt(ruk::ui::RecordsView::boxIndicator,
                                         records.SelectionStart()) != 0);
        QTRY_COMPARE(QApplication::activeWindow(), dialog);
        // The screenshot: the window, the caret on the boxed move, and the records beside it.
        const QImage window = form->grab().toImage();
        const QImage shownRecords = dialog->grab().toImage();
        QImage shot(window.width() + shownRecords.width(),
                    std::max(window.height(), shownRecords.height()), QImage::Format_RGB32);
        shot.fill(Qt::darkGray);
        QPainter painter(&shot);
        painter.drawImage(0, 0, window);
        painter.drawImage(window.width(), 0, shownRecords);
        painter.end();
        QVERIFY(shot.save(QStringLiteral(RUK_RECORDS_SCREENSHOT)));
        qInfo("screenshot of the records of a game: %s", RUK_RECORDS_SCREENSHOT);

        // Escape closes it.
        QTest::keyClick(dialog->text, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->isVisible());

        // The text area's menu: the editor's items, then the records of the game at the caret.
        e.GotoPos(e.PositionFromLine(8));
        QStringList captions;
        for (const ruk::ui::MenuItem& item : form->form().contextMenu()) {
            captions << shown(item.caption);
        }
        QCOMPARE(captions, (QStringList{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                                        "Select All", "Records of game 2"}));
        form->form().chosen(ruk::ui::EditItem::records);
        QTRY_VERIFY(dialog->isVisible());
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Records of game 2"));
        dialog->close();
        // Outside every game: no such item, and F12 says so in a tip.
        form->activateWindow();
        QTRY_COMPARE(QApplication::activeWindow(), form.get());
        e.DocumentEnd();
        QCOMPARE(form->form().contextMenu().size(), std::size_t{7});
        QTest::keyClick(form->Testo, Qt::Key_F12);
        QVERIFY(e.CallTipActive());
        QVERIFY(!dialog->isVisible());
    }

    // Finding in place finds what the editor's own search finds: for every range of a few texts,
    // up and down, with and without case, the editor's gap anywhere in it.
    void findInPlaceFindsWhatTheEditorFinds_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("needle");
        const QString report =
            QStringLiteral("AS   QH   6C\r\n\r\nCPPTNKUNCK\r\ncpptnkuNCK\r\n\r\n");
        QTest::newRow("a report's moves") << report << QStringLiteral("NK");
        QTest::newRow("a whole deal line") << report << QStringLiteral("AS   QH   6C");
        QTest::newRow("across a line break") << report << QStringLiteral("CK\r\ncp");
        QTest::newRow("overlapping") << QStringLiteral("aAaAaaA\r\naaa") << QStringLiteral("aAa");
        QTest::newRow("longer than the text") << QStringLiteral("NK") << QStringLiteral("NKNK");
        QTest::newRow("letters outside ASCII")
            << QStringLiteral("caf\u00e9 CAF\u00c9 caf\u00e9") << QStringLiteral("f\u00c9");
        QTest::newRow("the Kelvin sign folds to k")
            << QStringLiteral("NK N\u212a nk") << QStringLiteral("nk");
        QTest::newRow("a long s folds to s")
            << QStringLiteral("PSU P\u017fU") << QStringLiteral("psu");
    }

    void findInPlaceFindsWhatTheEditorFinds() {
        QFETCH(QString, text);
        QFETCH(QString, needle);
        TForm1 form;
        ruk::ui::Editor& e = editor(form);
        const std::string bytes = text.toStdString();
        form.form().setOutput(bytes);
        const auto length = static_cast<Scintilla::Position>(bytes.size());
        for (const Scintilla::Position gap : {length, length / 2, Scintilla::Position{0}}) {
            // A letter typed and taken back leaves the editor's gap there.
            e.InsertText(gap, "x");
            e.DeleteRange(gap, 1);
            QCOMPARE(e.GapPosition(), gap);
            for (const bool matchCase : {false, true}) {
                const ruk::ui::Search search{needle.toStdString(), matchCase, true};
                for (Scintilla::Position from = 0; from <= length; ++from) {
                    for (Scintilla::Position to = from; to <= length; ++to) {
                        for (const bool last : {false, true}) {
                            const auto plain = ruk::ui::findPlain(e, search, from, to, last);
                            const auto fast = ruk::ui::findText(e, search, from, to, last);
                            QVERIFY2(fast == plain,
                                     qPrintable(QStringLiteral("%1 to %2, case %3, last %4")
                                                    .arg(from)
                                                    .arg(to)
                                                    .arg(matchCase)
                                                    .arg(last)));
                        }
                    }
                }
            }
        }
    }

    // Ctrl+G asks for a game's number and puts the caret on its deal line.
    void goToGame() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        ruk::testing::putCaret(editor(*form), 8, 1); // in game 2, which the box offers
        QTimer::singleShot(0, form.get(), [] {
            auto* box = qobject_cast<QInputDialog*>(QApplication::activeModalWidget());
            QVERIFY(box != nullptr);
            QCOMPARE(box->windowTitle(), QStringLiteral("Go to game"));
            QCOMPARE(box->intValue(), 2);
            box->setIntValue(3);
            QTest::keyClick(box, Qt::Key_Return);
        });
        QTest::keyClick(form->Testo, Qt::Key_G, Qt::ControlModifier);
        QCOMPARE(caretLine(*form), 12); // game 3's deal line
        QCOMPARE(editor(*form).CurrentPos(), editor(*form).PositionFromLine(12));
    }

    // F5 reads the logs again: a log changed on disk changes the report, and the caret stays on
    // the same game and line. After an edit it asks first, No the default.
    void reloadReadsTheLogsAgain() {
        const QString log = file("reloaded_NK.log");
        std::filesystem::copy_file(nk_.toStdString(), log.toStdString(),
                                   std::filesystem::copy_options::overwrite_existing);
        auto form = makeForm(QStringList{ck_, log});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        ruk::testing::putCaret(editor(*form), 8, 2); // game 2, its second move line
        std::filesystem::copy_file(replay_.toStdString(), log.toStdString(),
                                   std::filesystem::copy_options::overwrite_existing);
        QTest::keyClick(form->Testo, Qt::Key_F5);
        QVERIFY(errors_.isEmpty());
        QCOMPARE(form->outputBytes(), reportOf({ck_, log}, *dir_));
        QCOMPARE(caretLine(*form), 8);
        QTRY_VERIFY(marked(*form, 8));

        // Edited: the question, answered No (the default), keeps the edit.
        QTest::keyClicks(form->Testo, "Z");
        QStringList asked;
        form->prompts.askNoYes = [&asked](std::string_view text, std::string_view caption) {
            asked << shown(caption) + QStringLiteral(": ") + shown(text);
            return false;
        };
        QTest::keyClick(form->Testo, Qt::Key_F5);
        QCOMPARE(asked,
                 QStringList{QStringLiteral("Ruk: Discard your edits and read the logs again?")});
        QVERIFY(form->outputBytes() != reportOf({ck_, log}, *dir_));
    }

    // The followed logs (tests/followed_logs.h) opened in `form`, the caret on game 2's second
    // move line.
    std::unique_ptr<ruk::testing::FollowedLogs> openFollowed(TForm1& form) {
        std::filesystem::remove_all(dir_->path() / "followed_NK.log");
        auto logs = std::make_unique<ruk::testing::FollowedLogs>(*dir_, RUK_SOURCE_DIR);
        form.prompts.chooseLogs = [&logs = *logs] {
            return std::optional(std::vector<std::string>{logs.ck, logs.nk});
        };
        form.show();
        if (!QTest::qWaitForWindowExposed(&form)) {
            return nullptr;
        }
        form.FileOpen->trigger();
        if (form.outputBytes() != reportOf(followed(*logs), *dir_) || !form.form().following()) {
            return nullptr;
        }
        ruk::testing::putCaret(editor(form), 8, 2);
        return logs;
    }
    static QStringList followed(const ruk::testing::FollowedLogs& logs) {
        return {q(logs.ck), q(logs.nk)};
    }

    // A log that grows on disk is read again by itself, with no box and no busy cursor, and the
    // caret stays where it was; the status line says what changed until the caret moves.
    void aLogGrownOnDiskIsFollowed() {
        auto form = makeForm();
        const auto logs = openFollowed(*form);
        QVERIFY(logs != nullptr);
        QStringList seen;
        auto* watch = new QTimer(form.get());
        connect(watch, &QTimer::timeout, form.get(), [&] {
            if (QApplication::overrideCursor() != nullptr) {
                seen << QStringLiteral("busy cursor");
            }
            if (readingDialog() != nullptr || QApplication::activeModalWidget() != nullptr) {
                seen << QStringLiteral("a box");
            }
        });
        watch->start(10);
        logs->grow();
        const std::string grown = reportOf(followed(*logs), *dir_);
        QTRY_COMPARE_WITH_TIMEOUT(form->outputBytes(), grown, 10000);
        watch->stop();
        QCOMPARE(seen, QStringList());
        QVERIFY(errors_.isEmpty());
        QCOMPARE(editor(*form).CurrentPos(), editor(*form).PositionFromLine(8) + 2);
        QTRY_VERIFY(marked(*form, 13)); // the new game's odd line
        const QString said = QStringLiteral("Read again: 3 games (1 more), 1 disagrees (1 more)");
        QCOMPARE(form->statusLine->text(), said);
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(form->statusLine);
        QVERIFY(line != nullptr);
        QCOMPARE(line->text(QAccessible::Name), said);
        // The caret moved: the status line says where it is again.
        QTest::keyClick(form->Testo, Qt::Key_Down);
        QTRY_COMPARE(form->statusLine->text(), QStringLiteral("Game 2: the logs agree"));
    }

    // Once edited, the text is never replaced: the status line says which log changed, and F5
    // (answered Yes) reads it, saying what changed, or that nothing did.
    void anEditedTextIsNotReplaced() {
        auto form = makeForm();
        const auto logs = openFollowed(*form);
        QVERIFY(logs != nullptr);
        const std::string before = form->outputBytes();
        goToEnd(*form);
        QTest::keyClicks(form->Testo, QStringLiteral("Z"));
        logs->growNK();
        QTRY_COMPARE_WITH_TIMEOUT(
            form->statusLine->text(),
            QStringLiteral("followed_NK.log changed on disk: F5 reads the logs again"), 10000);
        QCOMPARE(form->outputBytes(), before + "Z");
        QVERIFY(errors_.isEmpty());

        form->prompts.askNoYes = [](std::string_view, std::string_view) { return true; };
        QTest::keyClick(form->Testo, Qt::Key_F5);
        QCOMPARE(form->outputBytes(), reportOf(followed(*logs), *dir_));
        QCOMPARE(form->statusLine->text(),
                 QStringLiteral("Read again: 3 games (1 more), 1 disagrees (1 more)"));
        QTest::keyClick(form->Testo, Qt::Key_F5);
        QCOMPARE(form->statusLine->text(),
                 QStringLiteral("Read again: 3 games, 1 disagrees: no change"));
    }

    // A key pressed while the logs are read again by themselves is taken at once and drops that
    // reading: here a log that never ends (a named pipe, as a program may log), put where a log
    // was.
    void typingDropsAReadingByItself() {
        auto form = makeForm();
        const auto logs = openFollowed(*form);
        QVERIFY(logs != nullptr);
        std::filesystem::remove(logs->nk);
        EndlessPipe pipe(logs->nk);
        QVERIFY(pipe.ok());
        QTRY_VERIFY_WITH_TIMEOUT(form->form().followingReads(), 10000);
        QCOMPARE(QApplication::overrideCursor(), nullptr);
        const std::string before = form->outputBytes();
        QTest::keyClicks(form->Testo, QStringLiteral("Z"));
        QVERIFY(!form->form().followingReads());
        QCOMPARE(lineOf(*form, 8), QStringLiteral("TTZPCUC\r\n"));
        QTRY_COMPARE_WITH_TIMEOUT(
            form->statusLine->text(),
            QStringLiteral("followed_NK.log changed on disk: F5 reads the logs again"), 10000);
        QVERIFY(errors_.isEmpty());
    }

    // A log deleted or renamed is waited for, a log that cannot be read is tried again, each
    // said in the status line with no box; back, it is read.
    void aLogGoneOrUnreadableIsWaitedFor() {
        auto form = makeForm();
        const auto logs = openFollowed(*form);
        QVERIFY(logs != nullptr);
        const std::string before = form->outputBytes();
        const std::string log = logs->nk;
        std::filesystem::rename(log, log + ".moved");
        QTRY_COMPARE_WITH_TIMEOUT(
            form->statusLine->text(),
            QStringLiteral("followed_NK.log was deleted or renamed: read again once it is back"),
            10000);
        std::filesystem::create_directory(log);
        QTRY_COMPARE_WITH_TIMEOUT(form->statusLine->text(),
                                  QStringLiteral("followed_NK.log cannot be read now (File access "
                                                 "denied): tried again in 2 seconds"),
                                  10000);
        QCOMPARE(form->outputBytes(), before);
        std::filesystem::remove(log);
        std::filesystem::rename(log + ".moved", log);
        logs->grow();
        const std::string grown = reportOf(followed(*logs), *dir_);
        QTRY_COMPARE_WITH_TIMEOUT(form->outputBytes(), grown, 10000);
        QTRY_COMPARE(form->statusLine->text(),
                     QStringLiteral("Read again: 3 games (1 more), 1 disagrees (1 more)"));
        QVERIFY(errors_.isEmpty());
    }

    // The real question box of F5: No is the default button and the answer of Escape.
    void reloadQuestionDefaultsToNo() {
        TForm1 form;
        for (const auto key : {Qt::Key_Return, Qt::Key_Escape}) {
            whenBoxShows(&form, [key](QMessageBox* box) {
                QCOMPARE(box->defaultButton(), box->button(QMessageBox::No));
                QTest::keyClick(box, key);
            });
            QVERIFY(!form.prompts.askNoYes("Discard?", "Ruk"));
        }
    }

    // F8 brings the game into the upper third with a tip saying where it is, and says when it
    // went round to the first.
    void f8TellsWhereItIs() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        for (const int line : {6, 12}) {
            QTest::keyClick(form->Testo, Qt::Key_F8);
            QCOMPARE(caretLine(*form), line);
            QVERIFY(editor(*form).CallTipActive());
        }
        QCOMPARE(caretLine(*form), 12);
        QTest::keyClick(form->Testo, Qt::Key_F8);
        QCOMPARE(caretLine(*form), 0);
        QVERIFY(editor(*form).CallTipActive());
    }

    // Logs read on a thread of their own: a log that never ends (a named pipe whose writer holds
    // it open) keeps the window going. After a second a progress window names the log being
    // read; its Cancel stops the reading: the text area stays empty and no box shows.
    void endlessLogIsStoppedByTheProgressWindowsCancel() {
        EndlessPipe pipe((dir_->path() / "endless_NK.log").string());
        QVERIFY(pipe.ok());
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        form->form().setOutput("before\r\n");
        // Should the reading not stop, the pipe ends after a while and the test fails.
        QTimer::singleShot(20000, form.get(), [&pipe] { pipe.end(); });
        QElapsedTimer clock;
        clock.start();
        qint64 shownAfter = -1;
        QString said;
        bool busyMeanwhile = false;
        auto* watch = new QTimer(form.get());
        connect(watch, &QTimer::timeout, form.get(), [&] {
            if (QApplication::overrideCursor() != nullptr &&
                QApplication::overrideCursor()->shape() == Qt::WaitCursor &&
                readingDialog() == nullptr) {
                busyMeanwhile = true;
            }
            if (QWidget* dialog = readingDialog()) {
                watch->stop();
                shownAfter = clock.elapsed();
                said = dialog->findChild<QLabel*>()->text();
                dialog->findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
            }
        });
        watch->start(10);
        form->openLogs({ck_.toStdString(), pipe.path()});
        QVERIFY2(shownAfter >= 1000, qPrintable(QString::number(shownAfter)));
        QCOMPARE(said, QStringLiteral("Reading endless_NK.log (2 of 2): 0 bytes"));
        QVERIFY(busyMeanwhile);
        QCOMPARE(form->outputBytes(), std::string());
        QVERIFY(errors_.isEmpty());
        QCOMPARE(readingDialog(), nullptr);
        // The window works as before: the next Open reads its logs.
        form->openLogs({ck_.toStdString(), nk_.toStdString()});
        QCOMPARE(form->outputBytes(), readBytes(golden_));
    }

    // Escape stops the reading at once, before the progress window shows; keys and the menu's
    // commands meanwhile do nothing.
    void endlessLogIsStoppedByEscape() {
        EndlessPipe pipe((dir_->path() / "endless_NK.log").string());
        QVERIFY(pipe.ok());
        auto form = makeForm(QStringList{ck_, nk_});
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTimer::singleShot(20000, form.get(), [&pipe] { pipe.end(); });
        QTimer::singleShot(100, form.get(), [&form] {
            QTest::keyClicks(form->Testo, QStringLiteral("typed"));
            form->FileOpen->trigger(); // would read the two logs
            QTest::keyClick(form->Testo, Qt::Key_Escape);
        });
        QElapsedTimer clock;
        clock.start();
        form->openLogs({pipe.path()});
        QVERIFY(clock.elapsed() < 1000);
        QCOMPARE(form->outputBytes(), std::string());
        QVERIFY(errors_.isEmpty());
        QCOMPARE(readingDialog(), nullptr);
    }

    // Closing the window while it reads stops the reading and ends the program.
    void closingTheWindowWhileItReadsEndsTheProgram() {
        EndlessPipe pipe((dir_->path() / "endless_NK.log").string());
        QVERIFY(pipe.ok());
        auto form = makeForm();
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
        QTimer::singleShot(20000, form.get(), [&pipe] { pipe.end(); });
        QTimer::singleShot(100, form.get(), [&form] { form->close(); });
        form->openLater({pipe.path()});
        QCOMPARE(runEventLoop(), 0);
        QVERIFY(!form->isVisible());
        QVERIFY(errors_.isEmpty());
    }

    // Every tip says its text to screen readers, and goes as soon as the text changes: typed,
    // undone, redone. F8 with no game to go to says so.
    void tipsEndWithAnEditAndF8SaysWhenThereIsNothing() {
        auto form = makeForm(QStringList{ck_, nk_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        QTest::keyClick(form->Testo, Qt::Key_F8); // an empty window
        QTRY_COMPARE(shownTip(), QStringLiteral("No disagreeing games"));
        form->FileOpen->trigger(); // two logs that agree
        QTest::keyClick(form->Testo, Qt::Key_F8);
        QTRY_COMPARE(shownTip(), QStringLiteral("No disagreeing games"));
        QTest::keyClicks(form->Testo, "X");
        QVERIFY(!editor(*form).CallTipActive());
        QCOMPARE(shownTip(), QString());
        const QList<QKeyCombination> edits = {QKeyCombination(Qt::ControlModifier, Qt::Key_Z),
                                              QKeyCombination(Qt::ControlModifier, Qt::Key_Y)};
        for (const QKeyCombination edit : edits) {
            form->form().find({"nothing like this", false, true});
            QTRY_COMPARE(shownTip(), QStringLiteral("Cannot find \"nothing like this\""));
            QTest::keyClick(form->Testo, edit.key(), edit.keyboardModifiers());
            QVERIFY2(!editor(*form).CallTipActive(), qPrintable(QKeySequence(edit).toString()));
        }
        QCOMPARE(form->outputBytes().substr(0, 1), std::string("X"));
    }

    // F8's tip covers none of the move lines of the game it went to (game 1 at the top of the
    // text and game 3 further down), and Find puts what it found in the upper third of the view,
    // where F8 puts a game.
    void f8TipAndFindLeaveTheGameInView() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->resize(700, 240); // a few lines in view, so that the view moves
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        for (const int deal : {6, 12, 0}) {
            QTest::keyClick(form->Testo, Qt::Key_F8);
            QCOMPARE(caretLine(*form), deal);
            QTRY_VERIFY(!tipRect().isEmpty());
            for (int move = deal + 2; move <= deal + 4; ++move) {
                QVERIFY2(
                    !tipRect().intersects(lineRect(*form, move)),
                    qPrintable(QStringLiteral("game at %1, move line %2").arg(deal).arg(move)));
            }
        }
        ruk::ui::Editor& text = editor(*form);
        const auto third = static_cast<int>(text.LinesOnScreen() / 3);
        QVERIFY(third >= 1);
        text.GotoPos(0);
        text.SetFirstVisibleLine(0);
        form->form().find({"TTPCU", true, true}); // game 2's first move line, in view already
        const int found = caretLine(*form);
        QCOMPARE(found, 8);
        QCOMPARE(static_cast<int>(text.FirstVisibleLine()), found - third);
        QCOMPARE(QString::fromStdString(text.GetSelText()), QStringLiteral("TTPCU"));
    }

    // What a screen reader gets of the text area: its role, name and states; the text by lines,
    // words and characters, counted in code points (one beyond 16 bits too); the caret, the
    // selection and edits; and the margin beside the caret's line as its description. (What it
    // hears as the text changes and the caret moves: tests/ui/atspi_test.sh.)
    void screenReadersReadTheTextArea() {
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        QAccessibleInterface* testo = QAccessible::queryAccessibleInterface(form->Testo);
        QVERIFY(testo != nullptr);
        QCOMPARE(testo->role(), QAccessible::EditableText);
        QCOMPARE(testo->text(QAccessible::Name), QStringLiteral("Report"));
        QVERIFY(testo->state().editable && testo->state().multiLine && testo->state().focusable);
        QVERIFY(testo->editableTextInterface() != nullptr);
        QVERIFY(testo->actionInterface()->actionNames().contains(QStringLiteral("Copy")));
        QAccessibleTextInterface& text = *testo->textInterface();
        // Qt makes the interface for its own events, screen reader or not: the index of the
        // lines' characters, which slows every Open, waits for the first offset asked for.
        QCOMPARE(form->Testo->send(SCI_GETLINECHARACTERINDEX), SC_LINECHARACTERINDEX_NONE);
        const QString report = QString::fromStdString(form->outputBytes());
        QCOMPARE(text.characterCount(), report.size());
        QCOMPARE(form->Testo->send(SCI_GETLINECHARACTERINDEX), SC_LINECHARACTERINDEX_UTF32);
        QCOMPARE(text.text(0, text.characterCount()), report);
        const QStringList lines = report.split(QStringLiteral("\r\n"));
        const int game2 = static_cast<int>(report.indexOf(lines[6]));
        int start = -1;
        int end = -1;
        struct Piece {
            int offset;
            QAccessible::TextBoundaryType boundary;
            QString at;
            int start;
        };
        const Piece pieces[] = {
            {0, QAccessible::LineBoundary, lines[0] + "\r\n", 0},
            {game2 + 3, QAccessible::LineBoundary, lines[6] + "\r\n", game2},
            {0, QAccessible::WordBoundary, QStringLiteral("AS"), 0},
            {3, QAccessible::WordBoundary, QStringLiteral("   "), 2},
            {1, QAccessible::CharBoundary, QStringLiteral("S"), 1},
        };
        for (const Piece& piece : pieces) {
            QCOMPARE(text.textAtOffset(piece.offset, piece.boundary, &start, &end), piece.at);
            QCOMPARE(start, piece.start);
            QCOMPARE(end, piece.start + piece.at.size());
        }
        QCOMPARE(text.textAfterOffset(0, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("\r\n"));
        QCOMPARE(text.textBeforeOffset(game2, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("\r\n"));
        QCOMPARE(end, game2);

        // The caret, and the margin beside its line.
        ruk::testing::putCaret(editor(*form), 6, 0);
        QCOMPARE(text.cursorPosition(), game2);
        QTRY_COMPARE(testo->text(QAccessible::Description), QStringLiteral("Game 2"));
        ruk::testing::putCaret(editor(*form), 10, 0);
        QTRY_COMPARE(testo->text(QAccessible::Description),
                     QStringLiteral("match42_replay_NK.log, differs"));

        // Characters of one, two, three and four bytes; edits and the selection through the
        // interface.
        form->form().setOutput("x\u00e9\u20ac\U0001D11E\r\nab\r\n");
        QCOMPARE(text.characterCount(), 10);
        QCOMPARE(text.textAtOffset(3, QAccessible::CharBoundary, &start, &end),
                 QString::fromUcs4(U"\U0001D11E", 1));
        QCOMPARE(text.textAtOffset(7, QAccessible::LineBoundary, &start, &end),
                 QStringLiteral("ab\r\n"));
        QCOMPARE(start, 6);
        text.setSelection(0, 1, 3);
        QCOMPARE(QString::fromStdString(editor(*form).GetSelText()),
                 QStringLiteral("\u00e9\u20ac"));
        text.setCursorPosition(4);
        QCOMPARE(text.cursorPosition(), 4);
        QCOMPARE(editor(*form).CurrentPos(), 10); // 1 + 2 + 3 + 4 bytes
        testo->editableTextInterface()->insertText(4, QStringLiteral("Z"));
        testo->editableTextInterface()->deleteText(0, 1);
        testo->editableTextInterface()->replaceText(3, 4, QStringLiteral("Y"));
        QCOMPARE(text.text(0, text.characterCount()), QStringLiteral("\u00e9\u20ac") +
                                                          QString::fromUcs4(U"\U0001D11E", 1) +
                                                          QStringLiteral("Y\r\nab\r\n"));
    }

    // The text area takes the palette's colours and follows a change of palette. In high
    // contrast (white on black) the marks take the palette's highlight; whatever the palette,
    // every tip's text stands out from its background by at least 4.5:1.
    void followsThePalettesColours() {
        const QPalette before = QApplication::palette();
        auto form = makeForm(QStringList{ck_, nk_, replay_});
        form->show();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
        form->FileOpen->trigger();
        ruk::ui::Editor& text = editor(*form);
        const auto colourOf = [](const QColor& c) {
            return ruk::ui::rgb(c.red(), c.green(), c.blue());
        };
        QCOMPARE(text.StyleGetBack(0), colourOf(before.color(QPalette::Base)));
        QVERIFY(form->form().marks().ownColours());

        QPalette high;
        const QList<QPair<QPalette::ColorRole, QColor>> roles = {
            {QPalette::Window, Qt::black},
            {QPalette::WindowText, Qt::white},
            {QPalette::Base, Qt::black},
            {QPalette::Text, Qt::white},
            {QPalette::Button, Qt::black},
            {QPalette::ButtonText, Qt::white},
            {QPalette::Highlight, QColor(0x1A, 0xEB, 0xFF)},
            {QPalette::HighlightedText, Qt::black},
            {QPalette::ToolTipBase, Qt::black},
            {QPalette::ToolTipText, QColor(0x80, 0x80, 0x80)},
        };
        for (const auto& [role, colour] : roles) {
            high.setColor(role, colour);
        }
        QApplication::setPalette(high);
        QTRY_COMPARE(text.StyleGetBack(0), colourOf(Qt::black));
        QCOMPARE(text.StyleGetFore(0), colourOf(Qt::white));
        QVERIFY(!form->form().marks().ownColours());
        const int highlight = ruk::ui::rgb(0x1A, 0xEB, 0xFF);
        QCOMPARE(text.IndicGetFore(ruk::ui::TestoMarks::boxIndicator), highlight);
        QVERIFY(form->form().marks().colours().underlined);
        QCOMPARE(form->form().marks().colours().line, highlight);
        // A grey tip on black would be 5.3:1, readable; on white it would not: each is checked.
        for (const QColor back : {QColor(Qt::black), QColor(Qt::white), QColor(0x80, 0x80, 0x80)}) {
            QPalette tips = high;
            tips.setColor(QPalette::ToolTipBase, back);
            QApplication::setPalette(tips);
            QTRY_COMPARE(text.StyleGetBack(ruk::ui::callTipStyle), colourOf(back));
            QVERIFY(ruk::ui::contrast(text.StyleGetFore(ruk::ui::callTipStyle),
                                      text.StyleGetBack(ruk::ui::callTipStyle)) >= 4.5);
        }
        QApplication::setPalette(high);
        QTest::keyClick(form->Testo, Qt::Key_F8);
        // The screenshot: the text white on black, the marks in the highlight.
        QTest::qWait(50);
        const QImage shot = form->grab().toImage().convertToFormat(QImage::Format_RGB32);
        QVERIFY(shot.save(QStringLiteral(RUK_HIGH_CONTRAST_SCREENSHOT)));
        qInfo("screenshot in high contrast: %s", RUK_HIGH_CONTRAST_SCREENSHOT);
        const QPoint inText = form->Testo->mapTo(
            form.get(), QPoint(form->Testo->width() - 30, form->Testo->height() / 2));
        QCOMPARE(shot.pixelColor(inText), QColor(Qt::black));
        int highlighted = 0;
        int white = 0;
        for (int y = 0; y < shot.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(shot.constScanLine(y));
            for (int x = 0; x < shot.width(); ++x) {
                highlighted += row[x] == qRgb(0x1A, 0xEB, 0xFF) ? 1 : 0;
                white += row[x] == qRgb(255, 255, 255) ? 1 : 0;
            }
        }
        QVERIFY2(highlighted > 50 && white > 50,
                 qPrintable(QStringLiteral("%1 %2").arg(highlighted).arg(white)));
        QApplication::setPalette(before);
        QTRY_VERIFY(form->form().marks().ownColours());
    }

    void closingTheWindowEndsWithoutAQuestion() {
        auto form = makeForm();
        form->show();
        QTimer::singleShot(0, form.get(), [&form] { form->close(); });
        QCOMPARE(runEventLoop(), 0); // makeForm's askYesNo would have stopped the test
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    Form1Test test;
    return QTest::qExec(&test, argc, argv);
}

#include "form1_test.moc"
