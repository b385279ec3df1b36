// The main window on Windows' own API: the report in an editable text area, and the menu File
// with Open, Save as and Quit. What the window does is written once, with no toolkit, in
// ui/form.h; this makes the window, its menu and its text area and hands each command to it.
#pragma once

#include "ui/form.h"
#include "ui/win32/file_dialogs.h"
#include "ui/win32/find_box.h"
#include "ui/win32/log_watch.h"
#include "ui/win32/testo.h"

#include <windows.h>

#include <commdlg.h>

#include <atomic>
#include <memory>
#include <string>
#include <vector>

namespace ruk::win32 {

class ReadingWait;
class RecordsWindow;

// Where Testo goes in a client area of `client` pixels at `dpi`.
RECT testoPlace(SIZE client, UINT dpi);
// Where the status line goes: the strip under Testo, across the client area, less its indent.
RECT statusPlace(SIZE client, UINT dpi);

// The logs named on the program's command line (`ruk LOG...`, as a file manager's "Open with"
// starts it), as full paths in their order: `arguments` as platform::commandLineArguments gives
// them, the program's own name first. Throws std::bad_alloc only.
std::vector<std::string> logsOnCommandLine(const std::vector<std::string>& arguments);

class TForm1 : private ui::Face {
    // First: the window's messages may come while the members below are being made.
    UINT dpi_ = 96;
    // Cleared when the program destroys the window itself rather than the person ending it.
    bool endProgramOnDestroy_ = true;
    bool busy_ = false;
    HFONT font_ = nullptr; // "MS Sans Serif", 8 points
    HACCEL accelerators_ = nullptr;
    // Set by the reading's thread once it is done (auto-reset).
    HANDLE readingDone_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
    // The wait of the reading in progress, if any; the window closed meanwhile.
    ReadingWait* wait_ = nullptr;
    bool closeAfterReading_ = false;
    // Where post() posts to, from any thread: the window while it is there.
    std::atomic<HWND> postTo_{nullptr};

public:
    // The class name the window is registered under.
    static constexpr const wchar_t* className = L"TForm1";

    // The menu items' command ids.
    enum MenuItem : UINT { FileOpen = 1, Saveas1 = 2, Quit1 = 3 };
    // The keys of ui/keys.h that the window itself takes are commands from this id on, in the
    // table's order.
    static constexpr UINT firstKeyCommand = 100;
    // The items of Testo's context menu (ui::EditItem) are commands from this id on.
    static constexpr UINT contextCommand = 200;
    // Testo's font, the records' too.
    static inline const ui::TestoFont testoFont{"Courier New", 10};

    // Makes the window, hidden: sized for the DPI of its screen and centred on it. Throws
    // std::system_error when Windows cannot make it, std::bad_alloc, Scintilla::Failure.
    explicit TForm1(HINSTANCE instance);
    // Destroys the window if it is still there.
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window as `how` (a SW_ value) and puts the keyboard in Testo.
    void show(int how) const;

    // The window's keys (ui/keys.h): turns `message`, if it is one of them, into the window's
    // command and returns true. For the message loop, before TranslateMessage.
    bool translateAccelerator(MSG& message) const;
    // The find box's keys (Tab, Return, Escape, its letters): hands `message` to the box when it
    // is for the box and returns true. For the message loop, after translateAccelerator.
    bool isDialogMessage(MSG& message) const;

    // The window, or nullptr once it has been destroyed (after Quit or closing it).
    HWND Handle = nullptr;

    // The components, named as the window's own design names them.
    TextArea Testo;
    OpenDialog OpenDialog1;
    SaveDialog SaveDialog1;
    HMENU MainMenu1 = nullptr;
    HMENU FileMenu = nullptr;
    // The status line, a static control in the strip under Testo.
    HWND statusLine = nullptr;

private:
    // Made in this order once the window and Testo are up (makeForm).
    ui::Editor editor_;
    std::unique_ptr<ui::Form> form_;
    std::unique_ptr<ui::Form> makeForm(HINSTANCE instance);

public:
    // The flow shared with the Qt window, and where it asks the person (tests answer here).
    ui::Form& form() noexcept { return *form_; }
    ui::Editor& editor() noexcept { return editor_; }
    ui::Prompts& prompts;

    // File > Open: asks for logs, reads them and shows their comparison report.
    void FileOpenClick();
    // File > Save as.
    void Saveas1Click();
    // File > Quit: ends the program once the person says yes.
    void Quit1Click();

    // Open, once the logs are chosen, dropped on the window or named on its command line.
    void openLogs(const std::vector<std::string>& paths);
    void openLater(std::vector<std::string> paths) { form_->openLater(std::move(paths)); }
    void setOutput(std::string_view report, std::vector<std::string> logNames = {}) {
        form_->setOutput(report, std::move(logNames));
    }
    // The output in the report's own bytes, with the person's edits; and what Save as writes.
    std::string outputBytes() { return form_->outputBytes(); }
    std::string savedBytes() { return form_->savedBytes(); }

    // The font of the window, for the DPI it is at.
    HFONT Font() const noexcept { return font_; }
    // True while the busy cursor is up (logs being read and shown).
    bool busy() const noexcept { return busy_; }
    // The box that shows how far the logs are read, while it shows (a second into a reading).
    HWND progressBox() const noexcept;
    // The window "Records of game N", once F12 has made it; nullptr before.
    RecordsWindow* recordsWindow() const noexcept { return records_.get(); }

private:
    // ui::Face
    void setBusy(bool busy) override;
    bool waitFor(commands::Reading& reading) override;
    void wake() noexcept override;
    void post() noexcept override;
    void endProgram() override;
    void openFileMenu() override;
    void openFind(const ui::Search& search) override;
    void showStatus(std::string_view text) override;
    void watchLogs(const std::vector<std::string>& paths) override;
    void wakeAfter(std::chrono::milliseconds delay) override;
    void showRecords(ui::RecordsText records) override;

    // The folders of the logs followed (made once the window is there).
    std::unique_ptr<LogWatch> logWatch_;

    // Testo's context menu at `place` (screen coordinates, as WM_CONTEXTMENU has them; -1, -1
    // from the keyboard).
    void showContextMenu(LPARAM place);
    // What the find box sent: Find Next, or that it is closing.
    void findBoxSent(const FINDREPLACEW& find);

    void setUpMenu();
    void setUpKeys();
    void setUpPrompts();
    // Makes the window's font for `dpi` and sizes Testo's for it.
    void applyDpi(UINT dpi) noexcept;
    void layOut();
    void placeOnScreen();

    FindBox findBox_;
    std::unique_ptr<RecordsWindow> records_;

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
};

} // namespace ruk::win32
