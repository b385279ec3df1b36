// ruk: the window that compares game logs, on Windows' own API. `ruk LOG...` opens the logs at
// start, as File > Open would; `ruk --help` and `ruk --version` print and end, with no window, as
// does an unknown option (with the usage, and the exit status 2).
#include "app/commands.h"
#include "app/program_options.h"
#include "app/reading.h"
#include "platform/command_line.h"
#include "ui/win32/form1.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/wide.h"

#include "ruk_version.h"

#include <windows.h>

#include <commctrl.h>

#include "Scintilla.h"

#include <cstdlib>

namespace {

// Prints `text` to the console the program was started from (to its standard error when
// `isError`), or shows it in a box when it was started from none (a shortcut, Explorer). True
// when it was printed or shown.
bool printToStarter(const std::string& text, bool isError) {
    if (AttachConsole(ATTACH_PARENT_PROCESS)) {
        const HANDLE out = GetStdHandle(isError ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
        DWORD written = 0;
        const bool ok =
            out != nullptr && out != INVALID_HANDLE_VALUE &&
            WriteFile(out, text.data(), static_cast<DWORD>(text.size()), &written, nullptr) &&
            written == text.size();
        FreeConsole();
        return ok;
    }
    const std::wstring wide = ruk::win32::widen(text);
    return MessageBoxW(nullptr, wide.c_str(), L"Ruk",
                       MB_OK | (isError ? MB_ICONERROR : MB_ICONINFORMATION)) != 0;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    int status = 1;
    try {
        const std::vector<std::string> arguments =
            ruk::platform::commandLineArguments(__argc, __argv);
        if (const auto printed = ruk::commands::printOnlyRequest(arguments, RUK_VERSION_TEXT)) {
            return printToStarter(printed->text, printed->isError) ? printed->status : 1;
        }

        // The common controls of the manifest (version 6) for the dialogs and boxes.
        INITCOMMONCONTROLSEX controls{};
        controls.dwSize = sizeof controls;
        controls.dwICC = ICC_STANDARD_CLASSES;
        InitCommonControlsEx(&controls);

        ruk::win32::TForm1 Form1(instance);
        Form1.show(show);
        // Once the window is up, so that an error box has it to stand on.
        const std::vector<std::string> logs = ruk::win32::logsOnCommandLine(arguments);
        if (!logs.empty()) {
            Form1.openLater(logs);
        }
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
            // The window's keys first, so that F3 and Shift+F3 work in the find box too.
            if (Form1.translateAccelerator(message) || Form1.isDialogMessage(message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        status = got == -1 ? 1 : static_cast<int>(message.wParam);
    } catch (...) {
        ruk::win32::showError(nullptr, ruk::commands::currentErrorText());
        status = 1;
    }
    Scintilla_ReleaseResources();
    if (ruk::commands::Reading::leftRunning() != 0) {
        // A read that the system holds up (a slow network share) would hold up the program's
        // end: nothing of it is wanted any more.
        std::_Exit(status);
    }
    return status;
}
