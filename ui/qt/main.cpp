// ruk: the window that compares game logs. `ruk LOG...` opens the logs at start, as File > Open
// would.
#include "ui/qt/form1.h"

#include <QApplication>
#include <QIcon>
#include <QTimer>

int main(int argc, char** argv) {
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
        QTimer::singleShot(0, &form, [&form, logs] { form.openLogs(logs); });
    }
    return QApplication::exec();
}
