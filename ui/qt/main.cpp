// ruk: the window that compares game logs.
#include "ui/qt/form1.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    ruk::setUpApplication();
    ruk::TForm1 form;
    form.show();
    return QApplication::exec();
}
