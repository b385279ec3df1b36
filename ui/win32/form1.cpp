#include "ui/win32/form1.h"

#include "app/commands.h"
#include "app/program_options.h"
#include "ui/layout.h"
#include "ui/win32/dpi.h"
#include "ui/win32/dropped_files.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/number_box.h"
#include "ui/win32/reading_wait.h"
#include "ui/win32/records_window.h"
#include "ui/win32/resources.h"
#include "ui/win32/virtual_keys.h"
#include "ui/win32/wide.h"

#include <ole2.h>
#include <windowsx.h>

#include <algorithm>
#include <stdexcept>
#include <system_error>
#include <utility>

namespace ruk::win32 {

namespace {

constexpr DWORD windowStyle = WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN;
constexpr DWORD windowExStyle = WS_EX_ACCEPTFILES; // logs dropped on the window are opened
constexpr int testoId = 1;
constexpr int statusId = 2;
// Posted to the window to run openLater's next Open.
constexpr UINT openPendingMessage = WM_APP + 1;
// Posted by the log watch when a followed log's folder changed.
constexpr UINT logsChangedMessage = WM_APP + 2;
// The timer of the logs followed (ui::Face::wakeAfter).
constexpr UINT_PTR followTimer = 1;

[[noreturn]] void throwLastError(const char* what) {
    throw std::system_error(static_cast<int>(GetLastError()), std::system_category(), what);
}

// A font of `points` at `dpi`.
HFONT makeFont(const wchar_t* face, int points, UINT dpi, DWORD pitchAndFamily) {
    LOGFONTW font{};
    font.lfHeight = -MulDiv(points, static_cast<int>(dpi), 72);
    font.lfWeight = FW_NORMAL;
    font.lfCharSet = DEFAULT_CHARSET;
    font.lfQuality = DEFAULT_QUALITY;
    font.lfPitchAndFamily = static_cast<BYTE>(pitchAndFamily);
    lstrcpynW(font.lfFaceName, face, LF_FACESIZE);
    return CreateFontIndirectW(&font);
}

void registerClass(HINSTANCE instance, WNDPROC procedure) {
    WNDCLASSEXW windowClass{};
    if (GetClassInfoExW(instance, TForm1::className, &windowClass)) {
        return;
    }
    windowClass.cbSize = sizeof windowClass;
    windowClass.style = CS_HREDRAW | CS_VREDRAW;
    windowClass.lpfnWndProc = procedure;
    windowClass.hInstance = instance;
    windowClass.hIcon = static_cast<HICON>(
        LoadImageW(instance, MAKEINTRESOURCEW(IDI_RUK), IMAGE_ICON, 0, 0, LR_DEFAULTSIZE));
    windowClass.hIconSm = static_cast<HICON>(LoadImageW(instance, MAKEINTRESOURCEW(IDI_RUK),
                                                        IMAGE_ICON, GetSystemMetrics(SM_CXSMICON),
                                                        GetSystemMetrics(SM_CYSMICON), 0));
    if (windowClass.hIcon == nullptr) {
        windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    }
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_BTNFACE + 1));
    windowClass.lpszClassName = TForm1::className;
    if (!RegisterClassExW(&windowClass)) {
        throwLastError("Cannot register the window class");
    }
}

} // namespace

std::vector<std::string> logsOnCommandLine(const std::vector<std::string>& arguments) {
    std::vector<std::string> logs = commands::logArguments(arguments);
    for (std::string& log : logs) {
        log = commands::fullPath(log);
    }
    return logs;
}

RECT testoPlace(SIZE client, UINT dpi) {
    const int left = scaled(ui::layout::testoLeft, dpi);
    const int top = scaled(ui::layout::testoTop, dpi);
    const int right = scaled(ui::layout::testoRight, dpi);
    const int bottom = scaled(ui::layout::testoBottom, dpi);
    RECT place{left, top, client.cx - right, client.cy - bottom};
    // Never turned inside out when the window is made very small.
    if (place.right < place.left) {
        place.right = place.left;
    }
    if (place.bottom < place.top) {
        place.bottom = place.top;
    }
    return place;
}

RECT statusPlace(SIZE client, UINT dpi) {
    // A static control has no margin of its own: its text starts at its left edge.
    const int left = scaled(ui::layout::testoLeft + ui::layout::statusIndent, dpi);
    const int top = std::max(0, static_cast<int>(client.cy) - scaled(ui::layout::testoBottom, dpi));
    return RECT{left, top, std::max(left, static_cast<int>(client.cx)),
                std::max(top, static_cast<int>(client.cy))};
}

TForm1::TForm1(HINSTANCE instance) : form_(makeForm(instance)), prompts(form_->prompts) {
    try {
        logWatch_ = std::make_unique<LogWatch>(Handle, logsChangedMessage);
        postTo_.store(Handle);
        Testo.setMarks(&form_->marks());
        setUpMenu();
        setUpKeys();
        setUpPrompts();
        form_->setColours(systemColours());
        applyDpi(dpiOf(Handle));
        placeOnScreen();
    } catch (...) {
        endProgramOnDestroy_ = false;
        DestroyWindow(Handle);
        throw;
    }
}

std::unique_ptr<ui::Form> TForm1::makeForm(HINSTANCE instance) {
    registerClass(instance, &TForm1::windowProcedure);
    // Made on the primary screen, so that it has that screen's DPI; sized and centred later.
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const std::wstring title = widen(commands::windowTitle);
    CreateWindowExW(windowExStyle, className, title.c_str(), windowStyle, work.left, work.top,
                    ui::layout::clientWidth, ui::layout::clientHeight, nullptr, nullptr, instance,
                    this);
    if (Handle == nullptr) {
        throwLastError("Cannot create the window");
    }
    try {
        Testo.create(Handle, testoId, editor_);
        // Plain text, one line, cut with "..." where it is too long; read by screen readers.
        statusLine = CreateWindowExW(
            0, L"STATIC", L"",
            WS_CHILD | WS_VISIBLE | SS_LEFT | SS_NOPREFIX | SS_CENTERIMAGE | SS_ENDELLIPSIS, 0, 0,
            0, 0, Handle, reinterpret_cast<HMENU>(static_cast<INT_PTR>(statusId)), instance,
            nullptr);
        if (statusLine == nullptr) {
            throwLastError("Cannot create the status line");
        }
        // The editor takes only dragged text; logs dragged over it go to the window instead.
        RevokeDragDrop(Testo.handle());
        return std::make_unique<ui::Form>(static_cast<ui::Face&>(*this), editor_, testoFont);
    } catch (...) {
        endProgramOnDestroy_ = false;
        DestroyWindow(Handle);
        throw;
    }
}

TForm1::~TForm1() {
    if (Handle != nullptr) {
        endProgramOnDestroy_ = false;
        DestroyWindow(Handle);
    }
    if (font_ != nullptr) {
        DeleteObject(font_);
    }
    if (accelerators_ != nullptr) {
        DestroyAcceleratorTable(accelerators_);
    }
    if (readingDone_ != nullptr) {
        CloseHandle(readingDone_);
    }
}

void TForm1::setUpMenu() {
    // "File" with "Open", "Save as" and "Quit", in that order; no shortcuts, and each caption's
    // first letter its access key (Alt+F, then O, S or Q).
    MainMenu1 = CreateMenu();
    FileMenu = CreatePopupMenu();
    if (MainMenu1 == nullptr || FileMenu == nullptr) {
        throwLastError("Cannot create the menu");
    }
    const std::pair<UINT, std::string_view> items[] = {
        {FileOpen, commands::openCaption},
        {Saveas1, commands::saveAsCaption},
        {Quit1, commands::quitCaption},
    };
    for (const auto& [id, caption] : items) {
        AppendMenuW(FileMenu, MF_STRING, id, widen(ui::withAccessKey(caption)).c_str());
    }
    AppendMenuW(MainMenu1, MF_POPUP, reinterpret_cast<UINT_PTR>(FileMenu),
                widen(ui::withAccessKey(commands::fileMenuCaption)).c_str());
    if (!SetMenu(Handle, MainMenu1)) {
        throwLastError("Cannot create the menu");
    }
}

void TForm1::setUpKeys() {
    // The keys of ui/keys.h as keys of the window only: the menu shows no shortcut. Windows
    // opens the menu with F10 and Alt+F itself.
    std::vector<ACCEL> keys;
    for (std::size_t i = 0; i < ui::keyBindings.size(); ++i) {
        const ui::KeyBinding& binding = ui::keyBindings[i];
        if (binding.command == ui::Command::openFileMenu) {
            continue;
        }
        keys.push_back(acceleratorOf(binding, static_cast<WORD>(firstKeyCommand + i)));
    }
    accelerators_ = CreateAcceleratorTableW(keys.data(), static_cast<int>(keys.size()));
    if (accelerators_ == nullptr) {
        throwLastError("Cannot create the window's keys");
    }
}

void TForm1::setUpPrompts() {
    prompts.chooseLogs = [this]() -> std::optional<std::vector<std::string>> {
        if (!OpenDialog1.Execute(Handle)) {
            return std::nullopt;
        }
        return OpenDialog1.Files;
    };
    prompts.chooseSavePath = [this]() -> std::optional<std::string> {
        if (!SaveDialog1.Execute(Handle)) {
            return std::nullopt;
        }
        return SaveDialog1.FileName;
    };
    prompts.askYesNo = [this](std::string_view question, std::string_view caption) {
        return askYesNo(Handle, question, caption);
    };
    prompts.askNoYes = [this](std::string_view question, std::string_view caption) {
        return askNoYes(Handle, question, caption);
    };
    prompts.askNumber = [this](std::string_view text, std::string_view caption, long long least,
                               long long most, long long offered) {
        return askNumber(Handle, text, caption, least, most, offered);
    };
    prompts.showError = [this](std::string_view text) { showError(Handle, text); };
    prompts.showWarning = [this](std::string_view text) { showWarning(Handle, text); };
}

void TForm1::applyDpi(UINT dpi) noexcept {
    dpi_ = dpi;
    // A font that cannot be made leaves the one before in use.
    if (HFONT font = makeFont(L"MS Sans Serif", 8, dpi, DEFAULT_PITCH | FF_SWISS)) {
        std::swap(font_, font);
        if (statusLine != nullptr) {
            SendMessageW(statusLine, WM_SETFONT, reinterpret_cast<WPARAM>(font_), TRUE);
        }
        if (font != nullptr) {
            DeleteObject(font);
        }
    }
}

void TForm1::placeOnScreen() {
    // The client area's size at this DPI, the frame and menu bar around it, centred in the work
    // area of the screen the window is on.
    const SIZE client{scaled(ui::layout::clientWidth, dpi_),
                      scaled(ui::layout::clientHeight, dpi_)};
    const SIZE outer = outerSizeFor(client, windowStyle, windowExStyle, dpi_);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(Handle, MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT& work = monitor.rcWork;
    // Where the work area is too small (a large scale), as much of it as there is.
    const int width = std::min<int>(outer.cx, work.right - work.left);
    const int height = std::min<int>(outer.cy, work.bottom - work.top);
    const int x = work.left + (work.right - work.left - width) / 2;
    const int y = work.top + (work.bottom - work.top - height) / 2;
    SetWindowPos(Handle, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    layOut();
}

void TForm1::layOut() {
    RECT client{};
    GetClientRect(Handle, &client);
    const RECT place = testoPlace(SIZE{client.right, client.bottom}, dpi_);
    MoveWindow(Testo.handle(), place.left, place.top, place.right - place.left,
               place.bottom - place.top, TRUE);
    const RECT strip = statusPlace(SIZE{client.right, client.bottom}, dpi_);
    MoveWindow(statusLine, strip.left, strip.top, strip.right - strip.left,
               strip.bottom - strip.top, TRUE);
    if (form_ != nullptr) {
        RECT text{};
        GetClientRect(Testo.handle(), &text);
        form_->resized(text.right);
    }
}

void TForm1::show(int how) const {
    ShowWindow(Handle, how);
    UpdateWindow(Handle);
    SetFocus(Testo.handle());
}

bool TForm1::translateAccelerator(MSG& message) const {
    if (records_ != nullptr && records_->holds(message.hwnd)) {
        return records_->translateAccelerator(message); // the records' keys, not the window's
    }
    return Handle != nullptr && TranslateAcceleratorW(Handle, accelerators_, &message) != 0;
}

bool TForm1::isDialogMessage(MSG& message) const {
    if (records_ != nullptr && records_->isDialogMessage(message)) {
        return true;
    }
    return findBox_.handle() != nullptr && IsDialogMessageW(findBox_.handle(), &message) != 0;
}

void TForm1::FileOpenClick() {
    form_->run([this] { form_->open(); });
}

void TForm1::Saveas1Click() {
    form_->run([this] { form_->registra(); });
}

void TForm1::Quit1Click() {
    form_->run([this] { form_->quit(); });
}

void TForm1::openLogs(const std::vector<std::string>& paths) {
    form_->run([this, &paths] { form_->openLogs(paths); });
}

void TForm1::setBusy(bool busy) {
    busy_ = busy;
    if (busy) {
        // The emptied text area shown first, then the wait cursor over the window and the text.
        UpdateWindow(Handle);
        editor_.SetCursor(Scintilla::CursorShape::Wait);
        SetCursor(LoadCursorW(nullptr, IDC_WAIT));
        return;
    }
    editor_.SetCursor(Scintilla::CursorShape::Normal);
    // The cursor of whatever is under the mouse at once (the I-beam over the text), as Windows
    // would set it at the mouse's next move: each window sets its own on WM_SETCURSOR.
    POINT mouse{};
    if (!GetCursorPos(&mouse)) {
        return;
    }
    const HWND under = WindowFromPoint(mouse);
    if (under != nullptr && (under == Handle || IsChild(Handle, under))) {
        const auto hit =
            static_cast<WORD>(SendMessageW(under, WM_NCHITTEST, 0, MAKELPARAM(mouse.x, mouse.y)));
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(hit, WM_MOUSEMOVE));
    } else {
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    }
}

bool TForm1::waitFor(commands::Reading& reading) {
    ReadingWait wait(Handle, readingDone_, reading, [this](bool busy) { setBusy(busy); });
    wait_ = &wait;
    bool ended = false;
    try {
        ended = wait.run();
    } catch (...) {
        wait_ = nullptr;
        throw;
    }
    wait_ = nullptr;
    if (closeAfterReading_) {
        closeAfterReading_ = false;
        // Once the Open is over, as if the person closed the window then.
        PostMessageW(Handle, WM_CLOSE, 0, 0);
    }
    return ended;
}

void TForm1::wake() noexcept {
    SetEvent(readingDone_);
}

HWND TForm1::progressBox() const noexcept {
    return wait_ != nullptr ? wait_->progressBox() : nullptr;
}

void TForm1::post() noexcept {
    if (const HWND window = postTo_.load(); window != nullptr) {
        PostMessageW(window, openPendingMessage, 0, 0);
    }
}

void TForm1::showStatus(std::string_view text) {
    SetWindowTextW(statusLine, widen(text).c_str());
}

void TForm1::watchLogs(const std::vector<std::string>& paths) {
    logWatch_->watch(paths);
}

void TForm1::wakeAfter(std::chrono::milliseconds delay) {
    // At least a tick, at most what a timer takes.
    const auto ms = static_cast<UINT>(std::clamp<std::chrono::milliseconds::rep>(
        delay.count(), USER_TIMER_MINIMUM, USER_TIMER_MAXIMUM));
    SetTimer(Handle, followTimer, ms, nullptr);
}

void TForm1::endProgram() {
    DestroyWindow(Handle);
}

void TForm1::openFileMenu() {
    // As Alt+F from the keyboard: Windows' own menu loop, once the command has returned.
    PostMessageW(Handle, WM_SYSCOMMAND, SC_KEYMENU, 'f');
}

void TForm1::openFind(const ui::Search& search) {
    findBox_.open(Handle, search);
}

void TForm1::showRecords(ui::RecordsText records) {
    if (records_ == nullptr) {
        records_ = std::make_unique<RecordsWindow>(
            Handle, testoFont,
            [this](const std::function<void()>& command) { form_->run(command); });
    }
    records_->showRecords(std::move(records));
}

void TForm1::showContextMenu(LPARAM place) {
    std::vector<ui::MenuItem> items;
    form_->run([&] { items = form_->contextMenu(); });
    const HMENU menu = CreatePopupMenu();
    if (menu == nullptr) {
        return;
    }
    for (const ui::MenuItem& item : items) {
        if (item.separatorBefore) {
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
        }
        AppendMenuW(menu, MF_STRING | (item.enabled ? MF_ENABLED : MF_GRAYED),
                    contextCommand + static_cast<UINT>(item.item), widen(item.caption).c_str());
    }
    POINT at{GET_X_LPARAM(place), GET_Y_LPARAM(place)};
    if (at.x == -1 && at.y == -1) {
        // From the keyboard: under the caret.
        const Scintilla::Position caret = editor_.CurrentPos();
        at.x = editor_.PointXFromPosition(caret);
        at.y =
            editor_.PointYFromPosition(caret) + editor_.TextHeight(editor_.LineFromPosition(caret));
        ClientToScreen(Testo.handle(), &at);
    }
    const auto chosen = static_cast<UINT>(TrackPopupMenu(
        menu, TPM_RETURNCMD | TPM_NONOTIFY | TPM_RIGHTBUTTON, at.x, at.y, 0, Handle, nullptr));
    DestroyMenu(menu);
    // Once the menu has gone.
    if (chosen >= contextCommand) {
        form_->run(
            [this, chosen] { form_->chosen(static_cast<ui::EditItem>(chosen - contextCommand)); });
    }
}

void TForm1::findBoxSent(const FINDREPLACEW& find) {
    form_->run([this, &find] {
        if (const std::optional<ui::Search> search = findBox_.sent(find)) {
            form_->find(*search);
        } else if (findBox_.handle() == nullptr && Testo.handle() != nullptr) {
            // Escape or Cancel: the keyboard back in Testo, where the text found stays selected.
            SetFocus(Testo.handle());
        }
    });
}

LRESULT CALLBACK TForm1::windowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        const auto* create = reinterpret_cast<const CREATESTRUCTW*>(lParam);
        auto* form = static_cast<TForm1*>(create->lpCreateParams);
        form->Handle = window;
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return form->handle(message, wParam, lParam);
}

LRESULT TForm1::handle(UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == FindBox::message()) { // a registered message: no case below
        if (form_ != nullptr) {
            findBoxSent(*reinterpret_cast<const FINDREPLACEW*>(lParam));
        }
        return 0;
    }
    switch (message) {
    case WM_COMMAND:
        if (HIWORD(wParam) == 0 && lParam == 0) { // from the menu
            switch (LOWORD(wParam)) {
            case FileOpen:
                FileOpenClick();
                return 0;
            case Saveas1:
                Saveas1Click();
                return 0;
            case Quit1:
                Quit1Click();
                return 0;
            default:
                break;
            }
        }
        if (HIWORD(wParam) <= 1 && lParam == 0 && LOWORD(wParam) >= firstKeyCommand &&
            LOWORD(wParam) < firstKeyCommand + ui::keyBindings.size()) { // from the keys
            const ui::Command command = ui::keyBindings[LOWORD(wParam) - firstKeyCommand].command;
            form_->run([this, command] { form_->perform(command); });
            return 0;
        }
        break;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        if (form_ != nullptr && header->hwndFrom == Testo.handle()) {
            const auto* notification = reinterpret_cast<const ui::NotificationData*>(lParam);
            form_->run([this, notification] { form_->notified(*notification); });
            return 0;
        }
        break;
    }
    case WM_CONTEXTMENU:
        // The editor's own menu is off (ui/form.h): the window's, for Testo.
        if (form_ != nullptr && reinterpret_cast<HWND>(wParam) == Testo.handle()) {
            showContextMenu(lParam);
            return 0;
        }
        break;
    case WM_SYSCOLORCHANGE:
        // The system's colours changed (high contrast on or off, another scheme): the text
        // area follows, and Scintilla makes its own drawing anew.
        if (form_ != nullptr) {
            form_->setColours(systemColours());
            SendMessageW(Testo.handle(), WM_SYSCOLORCHANGE, wParam, lParam);
            InvalidateRect(Testo.handle(), nullptr, TRUE);
        }
        break;
    case WM_CLOSE:
        if (wait_ != nullptr) {
            // While logs are read: the reading stops, and the window closes once the Open is over.
            closeAfterReading_ = true;
            wait_->stopReading();
            return 0;
        }
        break;
    case WM_SETCURSOR:
        if (busy_) {
            SetCursor(LoadCursorW(nullptr, IDC_WAIT));
            return TRUE;
        }
        break;
    case WM_DROPFILES: {
        // Opened once the drop has ended: the run and any error box would otherwise hold up
        // the program the files were dragged from.
        const auto drop = reinterpret_cast<HDROP>(wParam);
        form_->run([this, drop] { openLater(droppedFiles(drop)); });
        DragFinish(drop);
        return 0;
    }
    case openPendingMessage:
        form_->runPosted();
        return 0;
    case logsChangedMessage:
        logWatch_->taken();
        form_->logsMayHaveChanged();
        return 0;
    case WM_TIMER:
        if (wParam == followTimer) {
            KillTimer(Handle, followTimer);
            form_->timeUp();
            return 0;
        }
        break;
    case WM_SIZE:
        if (Testo.handle() != nullptr) {
            layOut();
        }
        return 0;
    case WM_SETFOCUS:
        if (Testo.handle() != nullptr) {
            SetFocus(Testo.handle());
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(font_);
    case WM_DPICHANGED: {
        // Moved to a screen of another DPI: new fonts, and the place Windows suggests there.
        const auto* suggested = reinterpret_cast<const RECT*>(lParam);
        applyDpi(HIWORD(wParam));
        SetWindowPos(Handle, nullptr, suggested->left, suggested->top,
                     suggested->right - suggested->left, suggested->bottom - suggested->top,
                     SWP_NOZORDER | SWP_NOACTIVATE);
        layOut();
        return 0;
    }
    case WM_DESTROY: {
        // Quit, or the window closed: the message loop and with it the program end.
        postTo_.store(nullptr);
        KillTimer(Handle, followTimer);
        SetWindowLongPtrW(Handle, GWLP_USERDATA, 0);
        Handle = nullptr;
        findBox_.forget(); // gone with its owner
        if (endProgramOnDestroy_) {
            PostQuitMessage(0);
        }
        return 0;
    }
    default:
        break;
    }
    return DefWindowProcW(Handle, message, wParam, lParam);
}

} // namespace ruk::win32
