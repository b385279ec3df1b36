/*
 * Shows records in a second top-level window, owned by the main one, which is made hidden and then
 * shown and hidden again rather than rebuilt. Keys pass through translateAccelerator() and come
 * back as WM_COMMAND; windowProcedure() finds the object in the window's user data and hands each
 * message to handle(). Searches, commands and colour changes then reach view_ through run_, the
 * caller's runner. Handle is set at WM_NCCREATE and null again from WM_DESTROY on, which is why
 * several methods test it.
 */
#include "ui/win32/records_window.h"

#include "ui/layout.h"
#include "ui/win32/dpi.h"
#include "ui/win32/virtual_keys.h"
#include "ui/win32/wide.h"

#include <system_error>
#include <utility>
#include <vector>

namespace ruk::win32 {

namespace {

// Used both to create the window and to work out its frame, so the two agree. Without WS_VISIBLE
// the window stays hidden until showRecords().
constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = 0;
constexpr int textId = 1;

[[noreturn]] void throwLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// Picks the main window's key bindings that this window takes into its own table.
bool isRecordsKey(ui::Command command) {
    return command == ui::Command::find || command == ui::Command::findNext ||
           command == ui::Command::findPrevious;
}

} // namespace

RecordsWindow::RecordsWindow(HWND owner, const ui::TestoFont& font, Runner run)
    : owner_(owner), run_(std::move(run)) {
    const auto instance = reinterpret_cast<HINSTANCE>(GetWindowLongPtrW(owner, GWLP_HINSTANCE));
    WNDCLASSEXW windowClass{};
    // Only the first window registers the class; later ones find it there.
    if (!GetClassInfoExW(instance, className, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = &RecordsWindow::windowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        // Windows expects a system colour's index plus 1 in place of a brush.
        windowClass.hbrBackground =
            reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
        windowClass.lpszClassName = className;
        if (!RegisterClassExW(&windowClass)) {
            throwLastError("Cannot register the records' window class");
        }
    }
    // The result is not needed: windowProcedure() stores the handle in Handle while this call is
    // still running, through the `this` passed as the last argument. The size is provisional, as
    // placeBesideOwner() sets the real one at the first showing.
    CreateWindowExW(windowExStyle, className, L"", windowStyle, CW_USEDEFAULT, CW_USEDEFAULT,
                    ui::layout::recordsWidth, ui::layout::recordsHeight, owner, nullptr, instance,
                    this);
    if (Handle == nullptr) {
        throwLastError("Cannot create the records' window");
    }
    try {
        // The text area comes first, because the view made next works on editor_.
        Text.create(Handle, textId, editor_);
        view_ = std::make_unique<ui::RecordsView>(editor_, font);
        view_->openFind = [this](const ui::Search& search) { findBox_.open(Handle, search); };
        view_->setColours(systemColours());
        // The find keys of the main window, and Escape.
        std::vector<ACCEL> keys;
        // The command id carries the binding's index: the one at index 2 gets firstKeyCommand + 2,
        // and handle() subtracts firstKeyCommand to find it again.
        for (std::size_t i = 0; i < ui::keyBindings.size(); ++i) {
            if (isRecordsKey(ui::keyBindings[i].command)) {
                keys.push_back(
                    acceleratorOf(ui::keyBindings[i], static_cast<WORD>(firstKeyCommand + i)));
            }
        }
        keys.push_back(ACCEL{FVIRTKEY, VK_ESCAPE, static_cast<WORD>(escapeCommand)});
        accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
        if (accelerators_ == nullptr) {
            throwLastError("Cannot create the records' keys");
        }
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so the window, which
        // points to this object, is destroyed here.
        DestroyWindow(Handle);
        throw;
    }
}

RecordsWindow::~RecordsWindow() {
    // Null when Windows has already destroyed the window along with its owner. Otherwise
    // WM_DESTROY is handled during this call, while the members still exist.
    if (Handle != nullptr) {
        DestroyWindow(Handle);
    }
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
}

void RecordsWindow::showRecords(ui::RecordsText records) {
    SetWindowTextW(Handle, widen(records.title).c_str());
    // Only the first showing chooses the place; later ones keep the one the person gave it.
    if (!placed_) {
        placed_ = true;
        placeBesideOwner();
    }
    ShowWindow(Handle, IsIconic(Handle) ? SW_RESTORE : SW_SHOW);
    SetForegroundWindow(Handle);
    SetFocus(Text.handle());
    // Once shown and sized: the selected record goes to the upper third of the lines in view. The
    // text area is drawn once, when its text is all there.
    SendMessageW(Text.handle(), WM_SETREDRAW, FALSE, 0);
    view_->show(std::move(records));
    SendMessageW(Text.handle(), WM_SETREDRAW, TRUE, 0);
    // Turning drawing back on does not by itself repaint what changed meanwhile.
    InvalidateRect(Text.handle(), nullptr, FALSE);
}

void RecordsWindow::placeBesideOwner() {
    // Its client area's size at this DPI, the frame around it (ui/layout.h).
    const UINT dpi = dpiOf(owner_);
    const SIZE outer = outerSizeFor(
        SIZE{scaled(ui::layout::recordsWidth, dpi), scaled(ui::layout::recordsHeight, dpi)},
        windowStyle, windowExStyle, dpi, false);
    RECT owner{};
    GetWindowRect(owner_, &owner);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    // An owner that is on no monitor falls back to the primary one.
    GetMonitorInfoW(MonitorFromWindow(owner_, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // Windows gives edges, the layout takes sizes: a work area from 1920 to 3840 goes in as left
    // 1920, width 1920.
    const ui::layout::Box place = ui::layout::recordsPlace(
        {owner.left, owner.top, owner.right - owner.left, owner.bottom - owner.top},
        {work.left, work.top, work.right - work.left, work.bottom - work.top}, outer.cx, outer.cy,
        scaled(48, dpi));
    SetWindowPos(Handle, nullptr, place.left, place.top, place.width, place.height,
                 SWP_NOZORDER | SWP_NOACTIVATE);
    // Called outright, since Windows sends no WM_SIZE when the size happens to stay the same.
    layOut();
}

void RecordsWindow::layOut() {
    RECT client{};
    GetClientRect(Handle, &client);
    MoveWindow(Text.handle(), 0, 0, client.right, client.bottom, TRUE);
}

bool RecordsWindow::holds(HWND window) const noexcept {
    if (Handle == nullptr || window == nullptr) {
        return false;
    }
    // GA_ROOT follows parents, not owners, so the find box is a root of its own and needs the
    // second test.
    const HWND root = GetAncestor(window, GA_ROOT);
    return root == Handle || (findBox_.handle() != nullptr && root == findBox_.handle());
}

// Sends the command to this window whichever window has the focus, so F3 works from the find box
// too. Escape apart, it does not look at whose message it is: a caller has to pick those first,
// for which holds() serves.
bool RecordsWindow::translateAccelerator(MSG& message) const {
    if (Handle == nullptr) {
        return false;
    }
    // Escape in the find box closes the box, not the records.
    if (message.message == WM_KEYDOWN && message.wParam == VK_ESCAPE &&
        GetAncestor(message.hwnd, GA_ROOT) != Handle) {
        return false;
    }
    return TranslateAcceleratorW(Handle, accelerators_, &message) != 0;
}

bool RecordsWindow::isDialogMessage(MSG& message) const {
    return findBox_.handle() != nullptr && IsDialogMessageW(findBox_.handle(), &message) != 0;
}

LRESULT CALLBACK RecordsWindow::windowProcedure(HWND window, UINT message, WPARAM wParam,
                                                LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* records = static_cast<RecordsWindow*>(create->lpCreateParams);
        // Set here rather than after CreateWindowExW, so that handle() has it for the messages
        // sent during creation.
        records->Handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(records));
    }
    auto* records = reinterpret_cast<RecordsWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Messages that come before WM_NCCREATE or after WM_DESTROY have no object to go to.
    if (records == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return records->handle(message, wParam, lParam);
}

LRESULT RecordsWindow::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    // The find dialog's message is registered at run time, so it cannot be a case of the switch
    // below.
    if (message == FindBox::message()) {
        const auto& find = *reinterpret_cast<const FINDREPLACEW*>(lParam);
        // `find` is borrowed from the sender's structure, so run_ must call this before it
        // returns, not keep it for later.
        run_([this, &find] {
            if (const std::optional<ui::Search> search = findBox_.sent(find)) {
                view_->find(*search);
            } else if (findBox_.handle() == nullptr && Text.handle() != nullptr) {
                SetFocus(Text.handle()); // the box closed: back in the records
            }
        });
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        // The high word is 0 for a menu and 1 for an accelerator; an lParam other than 0 means a
        // control's notification.
        if (HIWORD(wParam) <= 1 && lParam == 0) {
            const UINT id = LOWORD(wParam);
            if (id == escapeCommand) {
                // By way of WM_CLOSE, so that Escape and the close button do the same.
                SendMessageW(Handle, WM_CLOSE, 0, 0);
                return 0;
            }
            if (id >= firstKeyCommand && id < firstKeyCommand + ui::keyBindings.size()) {
                const ui::Command command = ui::keyBindings[id - firstKeyCommand].command;
                run_([this, command] { view_->perform(command); });
                return 0;
            }
        }
        break;
    case WM_CLOSE:
        // Hidden until the next F12, the main window in front again.
        ShowWindow(Handle, SW_HIDE);
        // The owner can itself be on its way out. The return below skips the default handling,
        // which would destroy the window instead of leaving it hidden.
        if (IsWindow(owner_)) {
            SetActiveWindow(owner_);
        }
        return 0;
    case WM_SIZE:
        // Sizes can arrive before the constructor has made the text area.
        if (Text.handle() != nullptr) {
            layOut();
        }
        return 0;
    case WM_SETFOCUS:
        if (Text.handle() != nullptr) {
            SetFocus(Text.handle());
        }
        return 0;
    case WM_SYSCOLORCHANGE:
        if (view_ != nullptr) {
            run_([this] { view_->setColours(systemColours()); });
            // Windows tells only top-level windows of new colours, so the text area is told from
            // here.
            SendMessageW(Text.handle(), WM_SYSCOLORCHANGE, wParam, lParam);
        }
        break;
    case WM_DPICHANGED: {
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        // The suggested rectangle suits the new DPI; the WM_SIZE that follows a change of size
        // fits the text area to it.
        SetWindowPos(Handle, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        return 0;
    }
    case WM_DESTROY:
        // Cleared while Handle is still valid, so that the last messages no longer reach this
        // object. Returning at once also keeps the null Handle from the default call at the end.
        SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
        Handle = nullptr;
        findBox_.forget();
        return 0;
    default:
        break;
    }
    return DefWindowProcW(Handle, message, wParam, lParam);
}

} // namespace ruk::win32
