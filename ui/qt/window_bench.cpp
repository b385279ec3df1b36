// Time from the logs chosen in the Open dialog to the report shown in the window, on Qt's
// offscreen platform: the run, the report, filling Testo and painting it once; with the marks of
// disagreeing games and the margin, and without them. Then what one key press costs in the middle
// of that report, at its top, middle and end, with the marks following the edit and without.
// Usage: ruk-window-bench RUNS LOG...
// Prints one line: the median seconds of the window without marks and with them, the report's
// line count, the median seconds of the analysis and report alone, the median milliseconds of a
// typed letter in the middle without marks and with them, the same for a line break, the number
// of games and the number of disagreeing games; then, without the window, the milliseconds of
// judging the whole report and the microseconds of judging it again around an edited line and
// around an added line; the median milliseconds of a marked letter at the top and at the end of
// the report; last, the median milliseconds of finding the last deal line from the start, and the
// median seconds of F5 (the report read again and shown, marked).
#include "app/commands.h"
#include "report/blocks.h"
#include "ui/bench_timing.h"
#include "ui/qt/form1.h"

#include <QAction>
#include <QApplication>
#include <QKeyEvent>

#include "ScintillaEditBase.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <vector>

namespace {

using ruk::ui::bench::median;
using ruk::ui::bench::seconds;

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
        times.push_back(1000 * seconds([&] {
                            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
                            QApplication::sendEvent(&testo, &down);
                            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
                            QApplication::sendEvent(&testo, &up);
                            QApplication::processEvents();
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

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: ruk-window-bench RUNS LOG...\n", stderr);
        return 2;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QApplication app(argc, argv);
    ruk::setUpApplication();
    const int runs = std::max(1, std::atoi(argv[1]));
    std::vector<std::string> logs;
    for (int i = 2; i < argc; ++i) {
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

    // Marked and unmarked runs take turns, so that both see the same state of the machine.
    const auto open = [&form] {
        form.FileOpen->trigger();
        form.Testo->viewport()->repaint();
    };
    std::vector<double> unmarked;
    std::vector<double> marked;
    for (int run = 0; run < runs && !failed; ++run) {
        form.form().marks().setEnabled(false);
        unmarked.push_back(seconds(open));
        QApplication::processEvents();
        form.form().marks().setEnabled(true);
        marked.push_back(seconds(open));
        QApplication::processEvents();
    }
    if (failed) {
        return 1;
    }
    const long lines = static_cast<long>(form.form().editor().LineCount() - 1);
    const ruk::ReportBlocks& blocks = form.form().marks().marks().blocks();
    const std::size_t games = blocks.blocks().size();
    const auto disagreeing = static_cast<std::size_t>(
        std::count_if(blocks.blocks().begin(), blocks.blocks().end(),
                      [](const ruk::ReportBlock& block) { return block.disagrees(); }));

    // A key press in the middle of the report: a letter, and a line break.
    constexpr int presses = 15;
    const double letterMarked = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses);
    const double breakMarked = keyMilliseconds(form, Qt::Key_Return, QStringLiteral("\r"), presses);
    const double letterTop = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses, 0);
    const double letterEnd = keyMilliseconds(form, Qt::Key_P, QStringLiteral("P"), presses, 1);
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
    std::printf(
        "%.3f %.3f %ld %.3f %.2f %.2f %.2f %.2f %zu %zu %.1f %.1f %.1f %.2f %.2f %.2f %.3f\n",
        median(unmarked), median(marked), lines, median(core), letterUnmarked, letterMarked,
        breakUnmarked, breakMarked, games, disagreeing, whole, edited, added, letterTop, letterEnd,
        findAndReload.findMilliseconds, findAndReload.reloadSeconds);
    return 0;
}
