// ruk: the window that compares game logs, on Windows' own API. `ruk LOG...` opens the logs at
// start, as File > Open would.
#include "platform/command_line.h"
#include "app/commands.h"
#include "ui/win32/form1.h"
#include "ui/win32/message_boxes.h"

#include <windows.h>

#include <commctrl.h>

#include <cstdlib>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    // The common controls of the manifest (version 6) for the text area and the dialogs.
    INITCOMMONCONTROLSEX controls{};
    controls.dwSize = sizeof controls;
    controls.dwICC = ICC_STANDARD_CLASSES;
    InitCommonControlsEx(&controls);

    try {
        ruk::win32::TForm1 Form1(instance);
        Form1.show(show);
        // Once the window is up, so that an error box has it to stand on.
        const std::vector<std::string> logs =
            ruk::win32::logsOnCommandLine(ruk::platform::commandLineArguments(__argc, __argv));
        if (!logs.empty()) {
            Form1.openLater(logs);
        }
        MSG message;
        BOOL got;
        while ((got = GetMessageW(&message, nullptr, 0, 0)) != 0 && got != -1) {
            if (Form1.translateAccelerator(message)) {
                continue;
            }
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        return got == -1 ? 1 : static_cast<int>(message.wParam);
    } catch (...) {
        ruk::win32::showError(nullptr, ruk::commands::currentErrorText());
        return 1;
    }
}
