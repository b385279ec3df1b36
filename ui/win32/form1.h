// The main window: the report in an editable text area, and the menu File with Open, Save as and
// Quit. What the commands do is in ui/commands.h; this is their Win32 face.
#pragma once

#include "ui/win32/file_dialogs.h"
#include "ui/win32/testo.h"
#include "ui/win32/testo_marks.h"

#include <windows.h>

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace ruk::win32 {

// The window's layout at 96 DPI, in pixels: the client area (under the menu bar), and Testo in
// it, which keeps its distances to all four sides as the window is resized.
inline constexpr SIZE clientSize{698, 543};
inline constexpr RECT testoBounds{0, 8, 0 + 689, 8 + 501}; // left, top, right, bottom

// Where Testo goes in a client area of `client` pixels at `dpi`.
RECT testoPlace(SIZE client, UINT dpi);

// The logs named on the program's command line (`ruk LOG...`, as a file manager's "Open with"
// starts it), as full paths in their order: `arguments` as platform::commandLineArguments gives
// them, the program's own name first. Throws std::bad_alloc only.
std::vector<std::string> logsOnCommandLine(const std::vector<std::string>& arguments);

class TForm1 {
public:
    // Where the window asks the person in front of it. Each is a plain function, so that tests
    // and benchmarks can answer in the person's place; the window sets them up to show
    // OpenDialog1, SaveDialog1 and Windows' message boxes. Texts and paths are UTF-8.
    struct Prompts {
        // The logs to read, as full paths in the dialog's order; nothing when cancelled.
        std::function<std::optional<std::vector<std::string>>()> chooseLogs;
        // The file to save the output to, its default extension added; nothing when cancelled.
        std::function<std::optional<std::string>()> chooseSavePath;
        // A modal question with the buttons Yes and No; true only for Yes.
        std::function<bool(std::string_view text, std::string_view caption)> askYesNo;
        // The modal error box.
        std::function<void(std::string_view text)> showError;
    };

    // The class name the window is registered under.
    static constexpr const wchar_t* className = L"TForm1";

    // The menu items' command ids.
    enum MenuItem : UINT { FileOpen = 1, Saveas1 = 2, Quit1 = 3 };
    // The commands of keys that are in no menu: F8 and Shift+F8.
    enum KeyCommand : UINT { NextDisagreement = 4, PreviousDisagreement = 5 };

    // Makes the window, hidden: sized for the DPI of its screen and centred on it. Throws
    // std::system_error when Windows cannot make it, std::bad_alloc.
    explicit TForm1(HINSTANCE instance);
    // Destroys the window if it is still there.
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Shows the window as `how` (a SW_ value) and puts the keyboard in Testo.
    void show(int how) const;

    // The window's keys (F8, Shift+F8): turns `message`, if it is one of them, into the window's
    // command and returns true. For the message loop, before TranslateMessage.
    bool translateAccelerator(MSG& message) const;

    // The window, or nullptr once it has been destroyed (after Quit or closing it).
    HWND Handle = nullptr;
    Prompts prompts;

    // The components, named as the window's own design names them.
    TextArea Testo;
    // The marks of the report in Testo, and its margin.
    TestoMarks Marks;
    OpenDialog OpenDialog1;
    SaveDialog SaveDialog1;
    HMENU MainMenu1 = nullptr;
    HMENU FileMenu = nullptr;

    // File > Open: asks for logs, reads them and shows their comparison report.
    void FileOpenClick();
    // What Open does once the logs are chosen: clears the output, reads the logs at `paths`
    // (full paths, in this order) and shows their report, or the error box that names the log
    // that could not be read.
    void openLogs(const std::vector<std::string>& paths);
    // What Open does, for logs dropped on the window or named on its command line: openLogs
    // with `paths` once the window is back at its messages (after the drop has ended, or once
    // the window is up), with any error in the error box. Each call opens once, in call order.
    void openLater(std::vector<std::string> paths);
    // File > Save as.
    void Saveas1Click();
    // File > Quit: ends the program once the person says yes.
    void Quit1Click();

    // Replaces the whole output, in one call, as the text that editing starts from: the report
    // of the logs named `logNames` in their order (no names: text that is no report), judged and
    // marked.
    void setOutput(std::string_view report, std::vector<std::string> logNames = {});
    // The output in the report's own bytes, with the person's edits.
    std::string outputBytes() const { return Testo.outputBytes(); }
    // What Save as writes: every line followed by CR LF.
    std::string savedBytes() const { return Testo.savedBytes(); }

    // The font of the window and of the text it draws, for the DPI it is at.
    HFONT Font() const noexcept { return font_; }

private:
    // Asks for a file name and writes the output to it (Save as).
    void registra();
    void setUpMenu();
    void setUpPrompts();
    // Makes the fonts for `dpi`.
    void applyDpi(UINT dpi) noexcept;
    void layOut() const;
    void placeOnScreen() const;
    // Runs a command; what it throws is shown in the error box, as for any command.
    void run(const std::function<void()>& command);
    void openPending();

    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    UINT dpi_ = 96;
    // Cleared when the program destroys the window itself rather than the person ending it.
    bool endProgramOnDestroy_ = true;
    HFONT font_ = nullptr;      // "MS Sans Serif", 8 points
    HFONT testoFont_ = nullptr; // fixed pitch, so that the lines of a block stand under each other
    HACCEL accelerators_ = nullptr;
    // Logs waiting for openLater, in order.
    std::deque<std::vector<std::string>> pendingOpens_;
    // Set while setOutput replaces Testo's whole text, which is no edit of the person's.
    bool replacingOutput_ = false;
};

} // namespace ruk::win32
