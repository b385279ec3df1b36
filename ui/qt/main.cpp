// ruk: the window that compares game logs.
#include "ui/qt/form1.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ruk::setUpApplication();
    // The installed theme's icon where there is one, else the one built into the program.
    QApplication::setWindowIcon(
        QIcon::fromTheme(QStringLiteral("ruk"), QIcon(QStringLiteral(":/ruk.png"))));
    ruk::TForm1 form;
    form.show();
    return QApplication::exec();
}
