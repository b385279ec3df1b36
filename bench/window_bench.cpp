// Time from the logs chosen in the Open dialog to the report shown in the window, on Qt's
// offscreen platform: the run, the report, filling Testo and painting it once.
// Usage: ruk-window-bench RUNS LOG...
// Prints the median seconds of the window, the report's line count, and the median seconds of
// the analysis and report alone (what the window adds is the difference).
#include "ui/commands.h"
#include "ui/qt/form1.h"

#include <QAction>
#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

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
    QStringList logs;
    for (int i = 2; i < argc; ++i) {
        logs << QString::fromLocal8Bit(argv[i]);
    }

    ruk::TForm1 form;
    form.prompts.chooseLogs = [&logs] { return std::optional<QStringList>(logs); };
    bool failed = false;
    form.prompts.showError = [&failed](const QString& text) {
        std::fprintf(stderr, "ruk-window-bench: %s\n", qPrintable(text));
        failed = true;
    };
    form.show();
    QApplication::processEvents();

    std::vector<double> seconds;
    for (int run = 0; run < runs && !failed; ++run) {
        const auto start = std::chrono::steady_clock::now();
        form.FileOpen->trigger();
        form.Testo->viewport()->repaint();
        const auto end = std::chrono::steady_clock::now();
        seconds.push_back(std::chrono::duration<double>(end - start).count());
        QApplication::processEvents();
    }
    if (failed) {
        return 1;
    }
    const long lines = form.Testo->SendScintilla(QsciScintilla::SCI_GETLINECOUNT) - 1;

    // The same analysis and report without the window.
    const std::vector<std::string> paths(argv + 2, argv + argc);
    std::vector<double> coreSeconds;
    for (int run = 0; run < runs; ++run) {
        const auto start = std::chrono::steady_clock::now();
        const ruk::Output report = ruk::commands::reportOf(paths);
        const auto end = std::chrono::steady_clock::now();
        coreSeconds.push_back(std::chrono::duration<double>(end - start).count());
    }
    std::sort(seconds.begin(), seconds.end());
    std::sort(coreSeconds.begin(), coreSeconds.end());
    std::printf("%.3f %ld %.3f\n", seconds[seconds.size() / 2], lines,
                coreSeconds[coreSeconds.size() / 2]);
    return 0;
}
