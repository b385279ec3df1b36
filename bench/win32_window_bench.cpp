// Time from the logs chosen in the Open dialog to the report shown in the native window: the
// run, the report, filling Testo and painting it once. A Windows program; run it with wine.
// Usage: ruk-win32-window-bench RUNS LOG...
// Prints the median seconds of the window, the line count Testo shows, the median seconds of the
// analysis and report alone, and of filling Testo with the finished report alone.
#include "ui/commands.h"
#include "ui/win32/form1.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> seconds) {
    std::sort(seconds.begin(), seconds.end());
    return seconds[seconds.size() / 2];
}

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: ruk-win32-window-bench RUNS LOG...\n", stderr);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    // Full paths, as the dialog gives them: a log's role is read from its path.
    std::vector<std::string> logs;
    for (int i = 2; i < argc; ++i) {
        char full[MAX_PATH * 4];
        const DWORD n = GetFullPathNameA(argv[i], sizeof full, full, nullptr);
        logs.emplace_back(n > 0 && n < sizeof full ? std::string(full, n) : std::string(argv[i]));
    }

    ruk::win32::TForm1 form(GetModuleHandleW(nullptr));
    form.prompts.chooseLogs = [&logs] { return std::optional<std::vector<std::string>>(logs); };
    bool failed = false;
    form.prompts.showError = [&failed](std::string_view text) {
        std::fprintf(stderr, "ruk-win32-window-bench: %.*s\n", static_cast<int>(text.size()),
                     text.data());
        failed = true;
    };
    form.show(SW_SHOWNORMAL);
    pump();

    std::vector<double> window;
    for (int run = 0; run < runs && !failed; ++run) {
        form.setOutput({});
        pump();
        const auto start = Clock::now();
        SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(ruk::win32::TForm1::FileOpen, 0), 0);
        RedrawWindow(form.Testo.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        window.push_back(secondsSince(start));
        pump();
    }
    if (failed) {
        return 1;
    }
    const auto lines = SendMessageW(form.Testo.handle(), EM_GETLINECOUNT, 0, 0) - 1;

    std::vector<double> core;
    std::vector<double> fill;
    for (int run = 0; run < runs; ++run) {
        auto start = Clock::now();
        const ruk::Output report = ruk::commands::reportOf(logs);
        core.push_back(secondsSince(start));
        form.setOutput({});
        pump();
        start = Clock::now();
        form.setOutput(report);
        RedrawWindow(form.Testo.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
        fill.push_back(secondsSince(start));
        pump();
    }
    std::printf("%.3f %ld %.3f %.3f\n", median(window), static_cast<long>(lines), median(core),
                median(fill));
    return 0;
}
