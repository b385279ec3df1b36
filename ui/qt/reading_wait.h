// How the Qt window waits for the logs it reads (ui::Face::waitFor): its own messages go on in a
// loop of their own, so that it paints; what the person does to it is held back, but Escape (and
// closing it, which TForm1 hands on) stops the reading; after a second, a small window shows how
// far the reading has got, with a Cancel button.
#pragma once

#include "app/reading.h"

#include <QEventLoop>
#include <QObject>
#include <QTimer>

class QDialog;
class QLabel;
class QProgressBar;
class QWidget;

namespace ruk {

class ReadingWait : public QObject {
    Q_OBJECT

public:
    ReadingWait(QWidget* window, commands::Reading& reading);
    ~ReadingWait() override;

    // Runs the messages until the reading is done or stopped. Returns false when it was stopped.
    bool run();
    // Stops the reading and ends the wait: Escape, Cancel, the window closed.
    void stopReading();
    // The reading is done: ends the wait. On the window's thread.
    void wakeUp();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // Whether `widget` is the window's or one of its boxes' (the progress window is not).
    bool ofTheWindow(const QWidget* widget) const;
    void showProgress();
    void showHowFar();

    QWidget* const window_;
    commands::Reading& reading_;
    QEventLoop loop_;
    bool stopped_ = false;
    QTimer showTimer_;
    QTimer updateTimer_;
    QDialog* dialog_ = nullptr;
    QLabel* label_ = nullptr;
    QProgressBar* bar_ = nullptr;
};

} // namespace ruk
