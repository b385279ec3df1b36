/*
 * Keeps a window painting while a reading goes on, by running a nested message loop until the
 * reading is done or stopped. Each round of run() sleeps until the event, a message or a timeout,
 * empties the queue with the person's input held back, then makes or refreshes the progress box.
 * The box is modeless and belongs to the same thread, so its Cancel arrives through this very
 * loop. The ways to stop meet in stopReading(), whose flag run() checks between messages.
 */
#include "ui/win32/reading_wait.h"

#include "ui/texts.h"
#include "ui/win32/dialog_template.h"
#include "ui/win32/wide.h"

#include <commctrl.h>

#include <algorithm>

namespace ruk::win32 {

namespace {

constexpr int labelId = 100;
constexpr int barId = 101;
// After this long, the progress box shows; then it follows the reading this often.
constexpr ULONGLONG showAfterMs = 1000;
constexpr DWORD updateEveryMs = 100;

// Buttons and wheels only: mouse moves are not counted, so they still reach the window.
bool isMouseButton(UINT message) {
    switch (message) {
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONUP:
    case WM_MBUTTONDBLCLK:
    case WM_XBUTTONDOWN:
    case WM_XBUTTONUP:
    case WM_XBUTTONDBLCLK:
    case WM_MOUSEWHEEL:
    case WM_MOUSEHWHEEL:
        return true;
    default:
        return false;
    }
}

} // namespace

ReadingWait::ReadingWait(HWND window, HANDLE wake, commands::Reading& reading,
                         std::function<void(bool)> setBusy)
    : window_(window), wake_(wake), reading_(reading), setBusy_(std::move(setBusy)) {}

// The box's procedure holds a pointer to this object, so the box must not outlive it.
ReadingWait::~ReadingWait() {
    if (box_ != nullptr) {
        DestroyWindow(box_);
    }
}

bool ReadingWait::run() {
    const ULONGLONG start = GetTickCount64();
    while (!stopped_ && !reading_.done()) {
        DWORD timeout = updateEveryMs;
        if (box_ == nullptr) {
            // Until there is a box, sleeps for what is left of the first second: 700 ms when 300
            // have gone by.
            const ULONGLONG waited = GetTickCount64() - start;
            timeout = waited >= showAfterMs ? 0 : static_cast<DWORD>(showAfterMs - waited);
        }
        // MWMO_INPUTAVAILABLE also wakes for input that was seen earlier but left in the queue,
        // which would otherwise wait for the next new message. What ended the sleep does not
        // matter, as the state is looked at afresh below.
        MsgWaitForMultipleObjectsEx(1, &wake_, timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
        MSG message;
        // stopped_ is tested first, so that after a stop no further message is taken from the
        // queue: the rest are left to the outer loop.
        while (!stopped_ && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT) {
                // The program is ending: for the loop that waits for it.
                stopReading();
                PostQuitMessage(static_cast<int>(message.wParam));
                break;
            }
            // Must come before heldBack(): the box is owned by the window, so its own clicks and
            // keys would count as input to the window and Cancel could not be pressed.
            if (box_ != nullptr && IsDialogMessageW(box_, &message)) {
                continue;
            }
            if (heldBack(message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        // Looked at again after the messages, so that no box appears for a reading that has just
        // ended.
        if (stopped_ || reading_.done()) {
            break;
        }
        if (box_ == nullptr && GetTickCount64() - start >= showAfterMs) {
            showProgress();
        } else if (box_ != nullptr) {
            showHowFar();
        }
    }
    if (box_ != nullptr) {
        ShowWindow(box_, SW_HIDE);
        setBusy_(true); // the busy cursor, back
    }
    // A stop wins even if the reading finished at the same moment.
    return !stopped_;
}

void ReadingWait::stopReading() noexcept {
    stopped_ = true;
    reading_.stop();
}

bool ReadingWait::heldBack(const MSG& message) {
    const HWND target = message.hwnd;
    // Covers the window, its children and the windows it owns, directly or through another.
    // Messages for the thread itself or for unrelated windows go on.
    if (target == nullptr || (target != window_ && !IsChild(window_, target) &&
                              GetAncestor(target, GA_ROOTOWNER) != window_)) {
        return false;
    }
    switch (message.message) {
    case WM_KEYDOWN:
        if (message.wParam == VK_ESCAPE) {
            stopReading();
        }
        // Held back before TranslateMessage, so the key makes no WM_CHAR either.
        return true;
    case WM_SYSKEYDOWN:
        return message.wParam != VK_F4; // Alt+F4 closes the window, as its close button does
    case WM_KEYUP:
    case WM_CHAR:
    case WM_DEADCHAR:
    case WM_SYSKEYUP:
    case WM_SYSCHAR:
    case WM_SYSDEADCHAR:
        return true;
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONDBLCLK:
        return message.wParam == HTMENU; // the menu bar; the caption and its buttons go on
    default:
        return isMouseButton(message.message);
    }
}

INT_PTR CALLBACK ReadingWait::boxProcedure(HWND box, UINT message, WPARAM wParam, LPARAM lParam) {
    auto* wait = reinterpret_cast<ReadingWait*>(GetWindowLongPtrW(box, DWLP_USER));
    switch (message) {
    case WM_INITDIALOG:
        SetWindowLongPtrW(box, DWLP_USER, lParam);
        return TRUE;
    case WM_COMMAND:
        // Cancel, Escape and closing the box (which Windows turns into IDCANCEL).
        if (LOWORD(wParam) == IDCANCEL && wait != nullptr) {
            // Only asks for the end: run() hides the box and the destructor destroys it.
            wait->stopReading();
            return TRUE;
        }
        break;
    default:
        break;
    }
    return FALSE;
}

void ReadingWait::showProgress() {
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    // The progress bar's class must be registered before a template names it, or the dialog cannot
    // be made.
    controls.dwICC = ICC_PROGRESS_CLASS;
    InitCommonControlsEx(&controls);
    DialogTemplate box(DS_MODALFRAME | DS_CENTER | WS_POPUP | WS_CAPTION | WS_SYSMENU, 240, 58,
                       widen(ui::texts::readingCaption));
    box.add(staticClass, SS_LEFT | SS_NOPREFIX | SS_ENDELLIPSIS, 7, 7, 226, 9, labelId, L"");
    box.add(PROGRESS_CLASSW, PBS_SMOOTH, 7, 20, 226, 10, barId, L"");
    box.add(buttonClass, BS_DEFPUSHBUTTON | WS_TABSTOP, 183, 37, 50, 14, IDCANCEL,
            widen(ui::texts::cancel));
    box_ = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), box.get(), window_, &boxProcedure,
                                      reinterpret_cast<LPARAM>(this));
    if (box_ == nullptr) {
        return; // no box: the wait goes on without it
    }
    // Filled in while still hidden, so that it never shows an empty label.
    showHowFar();
    ShowWindow(box_, SW_SHOW);
    setBusy_(false); // its Cancel is there to be pressed
}

void ReadingWait::showHowFar() {
    const commands::ReadingProgress progress = reading_.progress();
    SetDlgItemTextW(box_, labelId, widen(commands::progressText(progress)).c_str());
    const HWND bar = GetDlgItem(box_, barId);
    const bool marquee = progress.size == 0; // how far, unknown: the bar only moves
    // marquee_ holds the bar's present mode, false to match the style it is made with. Style and
    // animation are touched only when the mode changes, not at every update.
    if (marquee != marquee_) {
        const LONG_PTR style = GetWindowLongPtrW(bar, GWL_STYLE);
        SetWindowLongPtrW(bar, GWL_STYLE, marquee ? style | PBS_MARQUEE : style & ~PBS_MARQUEE);
        SendMessageW(bar, PBM_SETMARQUEE, marquee, 30);
        marquee_ = marquee;
    }
    if (!marquee) {
        // The position is in thousandths: 300 read of 1200 gives 250. The min holds the bar at
        // 1000 when more was read than the size said, and a size of 0 never gets here.
        SendMessageW(bar, PBM_SETRANGE32, 0, 1000);
        SendMessageW(
            bar, PBM_SETPOS,
            static_cast<WPARAM>(std::min(progress.read, progress.size) * 1000 / progress.size), 0);
    }
}

} // namespace ruk::win32
