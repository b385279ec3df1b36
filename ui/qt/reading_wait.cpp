/*
 * Keeps the window painting while its caller waits inside run() for logs to be read. run() puts an
 * event filter on the whole application and turns a local event loop until the reading is done or
 * stopped_ is set; the filter swallows input meant for the window. wakeUp() and stopReading() both
 * end the loop, and stopped_ tells run() which it was. One timer brings up the progress window, a
 * second then refreshes it. Since stopped_ is never reset, an object serves for one wait.
 */
#include "ui/qt/reading_wait.h"

#include "ui/texts.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace ruk {

namespace {

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// After this long, the progress window shows.
constexpr int showAfterMs = 1000;
constexpr int updateEveryMs = 100;

} // namespace

ReadingWait::ReadingWait(QWidget* window, commands::Reading& reading)
    : window_(window), reading_(reading) {
    showTimer_.setSingleShot(true);
    showTimer_.setTimerType(Qt::PreciseTimer); // a coarse timer may come 5% early
    connect(&showTimer_, &QTimer::timeout, this, &ReadingWait::showProgress);
    connect(&updateTimer_, &QTimer::timeout, this, &ReadingWait::showHowFar);
}

ReadingWait::~ReadingWait() {
    // The dialog's parent is the window, so without this it would stay until the window itself
    // goes. It is null when the wait ended before showProgress() ran, which delete allows.
    delete dialog_;
}

bool ReadingWait::run() {
    qApp->installEventFilter(this);
    showTimer_.start(showAfterMs);
    // Tested before each exec(), because a quit() made while the loop is not running is forgotten.
    // A wake-up with the reading still unfinished just goes round again.
    while (!stopped_ && !reading_.done()) {
        loop_.exec();
    }
    showTimer_.stop();
    updateTimer_.stop();
    qApp->removeEventFilter(this);
    if (dialog_ != nullptr) {
        dialog_->hide();
        QApplication::changeOverrideCursor(Qt::WaitCursor); // the busy cursor, back
    }
    return !stopped_;
}

void ReadingWait::stopReading() {
    stopped_ = true;
    reading_.stop();
    loop_.quit();
}

void ReadingWait::wakeUp() {
    loop_.quit();
}

bool ReadingWait::ofTheWindow(const QWidget* widget) const {
    for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
        // The progress window is itself a child of the window, so it has to be met first on the
        // way up; otherwise its Cancel button would count as the window's and be blocked.
        if (w == dialog_) {
            return false;
        }
        if (w == window_) {
            return true;
        }
    }
    return false;
}

bool ReadingWait::eventFilter(QObject* watched, QEvent* event) {
    const auto* widget = qobject_cast<const QWidget*>(watched);
    if (widget == nullptr || !ofTheWindow(widget)) {
        return false;
    }
    switch (event->type()) {
    case QEvent::ShortcutOverride:
        // Taken as a key of the widget's own, so that no shortcut of the window runs; the key
        // press that follows is held back below.
        event->accept();
        return true;
    case QEvent::KeyPress:
        if (static_cast<const QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            stopReading();
        }
        return true;
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::InputMethod:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::ContextMenu:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    // Paint, timer and close events pass, so the window stays drawn and can still be asked to
    // close.
    default:
        return false;
    }
}

void ReadingWait::showProgress() {
    dialog_ = new QDialog(window_);
    dialog_->setObjectName(QStringLiteral("ReadingDialog"));
    dialog_->setWindowTitle(text(ui::texts::readingCaption));
    auto* layout = new QVBoxLayout(dialog_);
    label_ = new QLabel(dialog_);
    label_->setMinimumWidth(label_->fontMetrics().averageCharWidth() * 60);
    bar_ = new QProgressBar(dialog_);
    bar_->setTextVisible(false);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Cancel, dialog_);
    buttons->button(QDialogButtonBox::Cancel)->setText(text(ui::texts::cancel));
    layout->addWidget(label_);
    layout->addWidget(bar_);
    layout->addWidget(buttons);
    // Cancel, Escape and closing the progress window all stop the reading.
    connect(buttons, &QDialogButtonBox::rejected, dialog_, &QDialog::reject);
    connect(dialog_, &QDialog::rejected, this, &ReadingWait::stopReading);
    // Filled before it is shown, so that the label is not empty until the first tick of
    // updateTimer_.
    showHowFar();
    dialog_->show();
    QApplication::changeOverrideCursor(Qt::ArrowCursor); // its Cancel is there to be pressed
    updateTimer_.start(updateEveryMs);
}

void ReadingWait::showHowFar() {
    if (reading_.done()) {
        loop_.quit(); // in case its wake-up was lost
    }
    const commands::ReadingProgress progress = reading_.progress();
    label_->setText(text(commands::progressText(progress)));
    if (progress.size == 0) {
        bar_->setRange(0, 0); // how far, unknown: the bar only moves
    } else {
        bar_->setRange(0, 1000);
        // In thousandths: 300 read of a size of 1200 gives 250. The min holds the bar at 1000
        // should more be read than the size says.
        bar_->setValue(static_cast<int>(std::min<std::uint64_t>(progress.read, progress.size) *
                                        1000 / progress.size));
    }
}

} // namespace ruk
