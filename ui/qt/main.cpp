// ruk: the window that compares game logs. `ruk LOG...` opens the logs at start, as File > Open
// would; `ruk --help` and `ruk --version` print and end, with no window, as does an unknown option
// (with the usage, on standard error, and the exit status 2).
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

namespace {

// The options that Qt takes out of the arguments itself (QGuiApplication's and QApplication's).
constexpr ruk::commands::ToolkitOption qtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"session", true},
    {"display", true},         {"geometry", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", false},  {"reverse", false},
    {"widgetcount", false},    {"sync", false},
    {"nograb", false},         {"dograb", false},
};

} // namespace

int main(int argc, char** argv) {
    // Before Qt, which would need a display.
    const std::vector<std::string> arguments(argv, argv + argc);
    if (const auto printed = ruk::commands::printOnlyRequest(arguments, RUK_VERSION, qtOptions)) {
        FILE* out = printed->isError ? stderr : stdout;
        std::fputs(printed->text.c_str(), out);
        return std::fflush(out) == 0 ? printed->status : 1;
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
