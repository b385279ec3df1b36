// Time from the logs chosen in the Open dialog to the report shown in the window, on Qt's
// offscreen platform: the run, the report, filling Testo and painting it once; with the marks of
// disagreeing games and the margin, and without them. Then what one key press costs in the middle
// of that report, at its top, middle and end, with the marks following the edit and without; the
// first keys after an Open; and the process's memory next to the report's size.
// Usage: ruk-window-bench RUNS LOG...
// Prints one line: the median seconds of the window without marks and with them, the report's
// line count, the median seconds of the analysis and report alone, the median milliseconds of a
// typed letter in the middle without marks and with them, the same for a line break, the number
// of games and the number of disagreeing games; then, without the window, the milliseconds of
// judging the whole report and the microseconds of judging it again around an edited line and
// around an added line; the median milliseconds of a marked letter at the top and at the end of
// the report; the median milliseconds of finding the last deal line from the start, and the
// median seconds of F5 (the report read again and shown, marked); the median milliseconds of a
// marked line break near the top, and of the first keys after an Open (ui/bench_timing.h: a
// letter, Ctrl+End, Shift+F8 and F8 round the end); last, the report's bytes, and the process's
// memory in bytes: with the window up and no report, at its peak while the first report was
// opened, right after that, and at its peak and now at the end of the whole run.
// Every key is timed in processor milliseconds.
//
// ruk-window-bench --screen-reader LOG... (and --no-screen-reader): a letter and a caret move at
// the end of ten million lines, with a screen reader listening (and without): keysAtTenMillion.
//
// ruk-window-bench --follow SECONDS LOG...: copies of the logs followed as they grow
// (ui/follow_bench.h): following.
//
// ruk-window-bench --caret MOVES LOG...: what the status line costs a caret move, on the logs'
// report opened (ui/bench_timing.h: printCaretMoves).
// ruk-window-bench --records COUNT LOG...: F12 on COUNT games spread over the report
// (ui/records_bench.h): recordsOfGames.
#include "app/commands.h"
#include "report/blocks.h"
#include "ui/bench_timing.h"
#include "ui/follow_bench.h"
#include "ui/qt/form1.h"
#include "ui/qt/records_dialog.h"
#include "ui/records_bench.h"

#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "ScintillaEditBase.h"

#include <QTimer>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace {

using ruk::ui::bench::median;
using ruk::ui::bench::processorMilliseconds;
using ruk::ui::bench::seconds;

void sendKey(ScintillaEditBase& testo, int key, Qt::KeyboardModifiers modifiers,
             const QString& text) {
    QKeyEvent down(QEvent::KeyPress, key, modifiers, text);
    QApplication::sendEvent(&testo, &down);
    QKeyEvent up(QEvent::KeyRelease, key, modifiers, text);
    QApplication::sendEvent(&testo, &up);
    QApplication::processEvents();
}

// The median milliseconds of `presses` presses of `key` (with `text`) at `where` (0 the top, 1
// the end) of the report, each until the window has drawn it; each press is undone afterwards,
// untimed.
double keyMilliseconds(ruk::TForm1& form, int key, const QString& text, int presses,
                       double where = 0.5) {
    ScintillaEditBase& testo = *form.Testo;
    ruk::ui::Editor& editor = form.form().editor();
    const auto lines = static_cast<double>(editor.LineCount() - 2 - 7 * presses);
    const auto first = static_cast<Scintilla::Line>(std::max(0.0, lines * where));
    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        editor.GotoLine(first + press * 7);
        testo.viewport()->repaint();
        QApplication::processEvents();
        times.push_back(processorMilliseconds([&] {
            sendKey(testo, key, Qt::NoModifier, text);
            testo.viewport()->repaint();
        }));
        editor.Undo();
    }
    QApplication::processEvents();
    return median(times);
}

// `base` with an empty line added before line `added`.
class WithLineAdded final : public ruk::TextLines {
public:
    WithLineAdded(const ruk::TextLines& base, std::size_t added) : base_(base), added_(added) {}
    std::size_t count() const override { return base_.count() + 1; }
    std::string_view line(std::size_t index) const override {
        return index < added_ ? base_.line(index) : index == added_ ? "" : base_.line(index - 1);
    }

private:
    const ruk::TextLines& base_;
    std::size_t added_;
};

// Judging the whole report, and again around one line of its middle: the median milliseconds of
// the first, and microseconds of the others (an edit within the line, and a line added before
// it and taken away again, half of that pair each).
void judgingTimes(const ruk::Output& report, std::size_t files, int runs, double& whole,
                  double& edited, double& added) {
    const ruk::SplitLines lines(report);
    ruk::ReportBlocks blocks;
    std::vector<double> wholes;
    for (int run = 0; run < runs; ++run) {
        wholes.push_back(1000 * seconds([&] { blocks.judge(lines, files); }));
    }
    whole = median(wholes);
    const std::size_t middle = lines.count() / 2;
    const WithLineAdded more(lines, middle);
    std::vector<double> edits;
    std::vector<double> adds;
    for (int run = 0; run < 101; ++run) {
        edits.push_back(1e6 * seconds([&] { blocks.edited(lines, middle, 1, 1); }));
        adds.push_back(1e6 / 2 * seconds([&] {
                           blocks.edited(more, middle, 0, 1);
                           blocks.edited(lines, middle, 1, 0);
                       }));
    }
    edited = median(edits);
    added = median(adds);
}

// What a screen reader asks of the text area as it hears that the text changed or the caret moved
// (as Orca does over AT-SPI): the caret, the line and the word there, the text's length and
// the selection. Counts the events heard.
int eventsHeard = 0;
void listen(QAccessibleEvent* event) {
    const QAccessible::Event type = event->type();
    if (type != QAccessible::TextInserted && type != QAccessible::TextRemoved &&
        type != QAccessible::TextCaretMoved && type != QAccessible::TextSelectionChanged) {
        return;
    }
    QAccessibleInterface* testo = event->accessibleInterface();
    QAccessibleTextInterface* text = testo != nullptr ? testo->textInterface() : nullptr;
    if (text == nullptr) {
        return;
    }
    ++eventsHeard;
    int start = 0;
    int end = 0;
    const int caret = text->cursorPosition();
    text->textAtOffset(caret, QAccessible::LineBoundary, &start, &end);
    text->textAtOffset(caret, QAccessible::WordBoundary, &start, &end);
    static_cast<void>(text->characterCount() + text->selectionCount());
    static_cast<void>(testo->text(QAccessible::Description));
}

// The logs' report, over again until it holds at least ten million lines, shown marked; then a
// letter typed and the caret moved down a line at its end. With `screenReader`, Qt's
// accessibility comes on first (the AT-SPI bridge, in a D-Bus session with accessibility on) and
// asks the text area a first question, as a screen reader does when the window gets the focus;
// then listen() hears every event. Prints one line: the report's line count; the seconds of
// showing it; the median milliseconds of the letter and of the move; with `screenReader`, the
// events heard of one letter; without, the milliseconds of a screen reader's first question asked
// after the keys (the index made over the whole report).
int keysAtTenMillion(ruk::TForm1& form, const std::vector<std::string>& logs, bool screenReader) {
    if (screenReader) {
        QAccessible::installUpdateHandler(&listen);
        // The bridge comes on once the accessibility bus has answered.
        for (int wait = 0; wait < 1000 && !QAccessible::isActive(); ++wait) {
            QApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        if (!QAccessible::isActive()) {
            std::fputs("ruk-window-bench: no screen reader: run in a D-Bus session with "
                       "accessibility on, as bench/window_bench.sh does\n",
                       stderr);
            return 1;
        }
    }
    const auto firstQuestion = [&form] {
        QAccessibleInterface* testo = QAccessible::queryAccessibleInterface(form.Testo);
        static_cast<void>(testo->textInterface()->cursorPosition());
    };
    if (screenReader) {
        firstQuestion();
    }
    ruk::commands::Outcome opened = ruk::commands::open(logs);
    if (opened.failed()) {
        std::fprintf(stderr, "ruk-window-bench: %s\n", opened.error.c_str());
        return 1;
    }
    const std::string_view once = opened.report.view();
    const auto onceLines = std::max<std::size_t>(
        1, static_cast<std::size_t>(std::count(once.begin(), once.end(), '\n')));
    std::string report;
    report.reserve(once.size() * (10'000'000 / onceLines + 1));
    for (std::size_t lines = 0; lines < 10'000'000; lines += onceLines) {
        report += once;
    }
    opened.report.clear();
    const double shown = seconds([&] {
        form.form().setOutput(report, opened.logNames);
        form.Testo->viewport()->repaint();
    });
    report.clear();
    report.shrink_to_fit();
    QApplication::processEvents();
    const long lines = static_cast<long>(form.form().editor().LineCount() - 1);

    constexpr int presses = 15;
    const double letter = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses, 1);
    const double down = keyMilliseconds(form, Qt::Key_Down, QString(), presses, 1);
    double more = 0;
    if (screenReader) {
        form.form().editor().GotoLine(lines - 2);
        form.Testo->viewport()->repaint();
        QApplication::processEvents();
        eventsHeard = 0;
        QKeyEvent typed(QEvent::KeyPress, Qt::Key_P, Qt::NoModifier, QStringLiteral("P"));
        QApplication::sendEvent(form.Testo, &typed);
        QApplication::processEvents();
        form.Testo->viewport()->repaint();
        more = eventsHeard;
    } else {
        more = 1000 * seconds(firstQuestion);
    }
    std::printf("%ld %.3f %.2f %.2f %.1f\n", lines, shown, letter, down, more);
    return 0;
}

// Copies of `logs` opened in `form` and followed as they grow for `forSeconds`, each written one
// more game every 0.2 s; then F5 `runs` times on them as they have grown: prints
// ui::bench::printFollowing's line.
int following(ruk::TForm1& form, const std::vector<std::string>& logs, double forSeconds,
              int runs) {
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() /
        ("ruk-follow-" + std::to_string(QCoreApplication::applicationPid()));
    const std::vector<std::string> copies = ruk::ui::bench::copiesIn(folder, logs);
    form.prompts.chooseLogs = [&copies] { return std::optional(copies); };
    form.FileOpen->trigger();
    form.Testo->viewport()->repaint();
    QApplication::processEvents();
    ruk::ui::Editor& editor = form.form().editor();
    editor.GotoLine(editor.LineCount() / 2);

    ruk::ui::bench::FollowBench bench(form.form(), copies, forSeconds, [&form](bool down) {
        sendKey(*form.Testo, down ? Qt::Key_Down : Qt::Key_Up, Qt::NoModifier, QString());
        form.Testo->viewport()->repaint();
    });
    QTimer ticks;
    QEventLoop loop;
    QObject::connect(&ticks, &QTimer::timeout, [&] {
        if (!bench.tick()) {
            loop.quit();
        }
    });
    ticks.start(5);
    loop.exec();
    ticks.stop();

    ruk::ui::bench::printFollowing(
        form.form(), bench, runs, [&form] { form.Testo->viewport()->repaint(); },
        [] { QApplication::processEvents(); });
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

// The logs opened, marked; then F12 on `count` games spread over the report, each until the
// records are painted; prints ui/records_bench.h's line.
int recordsOfGames(ruk::TForm1& form, int count) {
    form.FileOpen->trigger();
    form.Testo->viewport()->repaint();
    QApplication::processEvents();
    const ruk::ui::bench::RecordsFigures figures = ruk::ui::bench::timeRecords(
        form.form(), count,
        // What F12's action runs (a key sent to Testo would not reach the window's shortcuts).
        [&] { form.form().run([&] { form.form().perform(ruk::ui::Command::showRecords); }); },
        [&] {
            if (form.recordsDialog != nullptr) {
                form.recordsDialog->text->viewport()->repaint();
            }
        },
        [] { QApplication::processEvents(); });
    return ruk::ui::bench::printRecords(
        form.form(), figures,
        form.recordsDialog != nullptr ? form.recordsDialog->windowTitle().toStdString() : "");
}

} // namespace

int main(int argc, char** argv) {
    const bool counted = argc >= 2 && (std::string_view(argv[1]) == "--follow" ||
                                       std::string_view(argv[1]) == "--caret" ||
                                       std::string_view(argv[1]) == "--records");
    if (argc < (counted ? 4 : 3)) {
        std::fputs("usage: ruk-window-bench RUNS|--screen-reader|--no-screen-reader LOG...\n"
                   "       ruk-window-bench --follow SECONDS LOG...\n"
                   "       ruk-window-bench --caret MOVES LOG...\n"
                   "       ruk-window-bench --records COUNT LOG...\n",
                   stderr);
        return 2;
    }
    const std::string_view mode = argv[1];
    const bool follow = mode == "--follow";
    const bool records = mode == "--records";
    const bool screenReader = mode == "--screen-reader";
    const bool atTenMillion = screenReader || mode == "--no-screen-reader";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ruk::setUpApplication();
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<std::string> logs;
    for (int i = counted ? 3 : 2; i < argc; ++i) {
        logs.push_back(ruk::commands::fullPath(argv[i]));
    }

    ruk::TForm1 form;
    form.prompts.chooseLogs = [&logs] { return std::optional<std::vector<std::string>>(logs); };
    bool failed = false;
    form.prompts.showError = [&failed](std::string_view text) {
        std::fprintf(stderr, "ruk-window-bench: %.*s\n", static_cast<int>(text.size()),
                     text.data());
        failed = true;
    };
    form.show();
    QApplication::processEvents();
    if (atTenMillion) {
        return keysAtTenMillion(form, logs, screenReader);
    }
    if (follow) {
        return following(form, logs, std::atof(argv[2]), 5);
    }
    if (mode == "--caret") {
        form.FileOpen->trigger();
        form.Testo->viewport()->repaint();
        QApplication::processEvents();
        if (failed) {
            return 1;
        }
        ruk::ui::Editor& editor = form.form().editor();
        ruk::ui::bench::printCaretMoves(
            form.form(), std::max(1, std::atoi(argv[2])),
            [&editor](Scintilla::Position at) { editor.GotoPos(at); },
            [&form] {
                form.Testo->viewport()->repaint();
                QApplication::processEvents();
            });
        return 0;
    }
    if (records) {
        return recordsOfGames(form, std::max(2, std::atoi(argv[2])));
    }
    const ruk::ui::bench::Memory noReport = ruk::ui::bench::memory();

    // Marked and unmarked runs take turns, so that both see the same state of the machine. The
    // first keys are timed after each marked Open.
    const auto paint = [&form] { form.Testo->viewport()->repaint(); };
    const auto open = [&form, &paint] {
        form.FileOpen->trigger();
        paint();
    };
    ScintillaEditBase& testo = *form.Testo;
    std::vector<double> unmarked;
    std::vector<double> marked;
    ruk::ui::bench::FirstKeys firstKeys;
    ruk::ui::bench::Memory opened;
    for (int run = 0; run < runs && !failed; ++run) {
        form.form().marks().setEnabled(true);
        marked.push_back(seconds(open));
        QApplication::processEvents();
        if (run == 0) {
            opened = ruk::ui::bench::memory();
        }
        ruk::ui::bench::timeFirstKeys(
            form.form(), firstKeys,
            [&] { sendKey(testo, Qt::Key_P, Qt::NoModifier, QStringLiteral("P")); },
            [&] { sendKey(testo, Qt::Key_End, Qt::ControlModifier, QString()); }, paint,
            [] { QApplication::processEvents(); });
        form.form().marks().setEnabled(false);
        unmarked.push_back(seconds(open));
        QApplication::processEvents();
    }
    const auto reportBytes = static_cast<double>(form.form().editor().Length());
    if (failed) {
        return 1;
    }
    const long lines = static_cast<long>(form.form().editor().LineCount() - 1);
    form.form().marks().setEnabled(true);
    open();
    QApplication::processEvents();
    const ruk::ReportBlocks& blocks = form.form().marks().marks().blocks();
    const std::size_t games = blocks.count();
    const std::size_t disagreeing = blocks.disagreeing();

    // A key press in the middle of the report: a letter, and a line break.
    constexpr int presses = 15;
    const double letterMarked = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses);
    const double breakMarked = keyMilliseconds(form, Qt::Key_Return, QStringLiteral("\r"), presses);
    const double letterTop = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses, 0);
    const double letterEnd = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses, 1);
    const double breakTop = keyMilliseconds(form, Qt::Key_Return, QStringLiteral("\r"), presses, 0);
    form.form().marks().setEnabled(false);
    open();
    const double letterUnmarked = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses);
    const double breakUnmarked =
        keyMilliseconds(form, Qt::Key_Return, QStringLiteral("\r"), presses);

    // Find of a text at the end of the report, from its start; and F5 next to Open.
    form.form().marks().setEnabled(true);
    open();
    QApplication::processEvents();
    const ruk::ui::bench::FindAndReload findAndReload = ruk::ui::bench::timeFindAndReload(
        form.form(), runs, [&] { form.Testo->viewport()->repaint(); },
        [] { QApplication::processEvents(); });
    const ruk::ui::bench::Memory atEnd = ruk::ui::bench::memory();

    // The same analysis and report without the window.
    const std::vector<std::string>& paths = logs;
    std::vector<double> core;
    ruk::Output report;
    for (int run = 0; run < runs; ++run) {
        core.push_back(seconds([&] { report = ruk::reportOf(paths); }));
    }
    double whole = 0;
    double edited = 0;
    double added = 0;
    judgingTimes(report, paths.size(), runs, whole, edited, added);
    std::printf("%.3f %.3f %ld %.3f %.2f %.2f %.2f %.2f %zu %zu %.1f %.1f %.1f %.2f %.2f %.2f %.3f "
                "%.2f %.2f %.2f %.2f %.2f %.0f %.0f %.0f %.0f %.0f %.0f\n",
                median(unmarked), median(marked), lines, median(core), letterUnmarked, letterMarked,
                breakUnmarked, breakMarked, games, disagreeing, whole, edited, added, letterTop,
                letterEnd, findAndReload.findMilliseconds, findAndReload.reloadSeconds, breakTop,
                median(firstKeys.letter), median(firstKeys.end), median(firstKeys.previousRound),
                median(firstKeys.nextRound), reportBytes, noReport.now, opened.peak, opened.now,
                atEnd.peak, atEnd.now);
    return 0;
}
