// ruk: the window that compares game logs. `ruk LOG...` opens the logs at start, as File > Open
// would; `ruk --help` and `ruk --version` print and end, with no window.
#include "app/program_options.h"
#include "app/reading.h"
#include "ui/qt/form1.h"

#include <QApplication>
#include <QIcon>

#include <cstdio>
#include <cstdlib>

#ifndef RUK_VERSION
#define RUK_VERSION "0.0.0"
#endif

int main(int argc, char** argv) {
    // Before Qt, which would need a display.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto text = ruk::commands::printOnlyRequest(arguments, RUK_VERSION)) {
        std::fputs(text->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    QApplication app(argc, argv);
    ruk::setUpApplication();
    // The installed theme's icon where there is one, else the one built into the program.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("ruk"), QIcon(QStringLiteral(":/ruk.png"))));
    ruk::TForm1 form;
    form.show();
    const std::vector<std::string> logs = ruk::logsOnCommandLine(argc, argv);
    if (!logs.empty()) {
        // Once the window is up, so that an error box has it to stand on.
        form.openLater(logs);
    }
    const int status = QApplication::exec();
    if (ruk::commands::Reading::leftRunning() != 0) {
        // A read that the system holds up (a slow network share) would hold up the program's
        // end: nothing of it is wanted any more.
        std::fflush(nullptr);
        std::_Exit(status);
    }
    return status;
}
