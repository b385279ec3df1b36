// How the native window waits for the logs it reads (ui::Face::waitFor): a message loop of its
// own, so that the window paints; what the person does to the window is held back, but Escape
// (and closing it, which TForm1 hands on) stops the reading; after a second, a small modeless box
// shows how far the reading has got, with a Cancel button.
#pragma once

#include "app/reading.h"

#include <windows.h>

#include <functional>

namespace ruk::win32 {

class ReadingWait {
public:
    // `wake` is set when the reading is done (an event); `setBusy` turns the window's busy cursor
    // on and off.
    ReadingWait(HWND window, HANDLE wake, commands::Reading& reading,
                std::function<void(bool busy)> setBusy);
    ~ReadingWait();
    ReadingWait(const ReadingWait&) = delete;
    ReadingWait& operator=(const ReadingWait&) = delete;

    // Runs the thread's messages until the reading is done or stopped. Returns false when it was
    // stopped. A WM_QUIT met meanwhile stops it and is posted again.
    bool run();
    // Stops the reading and ends the wait: Escape, Cancel, the window closed.
    void stopReading() noexcept;

    // The progress box, once it shows.
    HWND progressBox() const noexcept { return box_; }

private:
    // Whether `message` is the person's input to the window (its text area, its menu, its
    // boxes), which waits: held back, Escape stopping the reading.
    bool heldBack(const MSG& message);
    void showProgress();
    void showHowFar();

    static INT_PTR CALLBACK boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam);

    const HWND window_;
    const HANDLE wake_;
    commands::Reading& reading_;
    const std::function<void(bool)> setBusy_;
    bool stopped_ = false;
    HWND box_ = nullptr;
    bool marquee_ = false;
};

} // namespace ruk::win32
