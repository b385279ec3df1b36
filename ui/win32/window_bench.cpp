// Time from the logs chosen in the Open dialog to the report shown in the native window: the
// run, the report, filling Testo and painting it once; with the marks of disagreeing games and
// the margin, and without them. Then what one key press costs at the top, in the middle and at
// the end of that report, with the marks following the edit and without; the first keys after an
// Open; and the process's memory next to the report's size. A Windows program; run it with wine.
// Usage: ruk-win32-window-bench RUNS LOG...
// Prints one line: the median seconds of the window without marks and with them, the line count
// Testo shows, the median seconds of the analysis and report alone, and of filling Testo with the
// finished report alone (unmarked); the median milliseconds of a typed letter without marks and
// with them, the same for a line break; the number of games and of disagreeing games; the median
// milliseconds of a marked letter at the top and at the end; the median milliseconds of finding
// the last deal line from the start, and the median seconds of F5 (read again and shown, marked);
// the median milliseconds of a marked line break near the top, and of the first keys after an
// Open (ui/bench_timing.h: a letter, Ctrl+End, Shift+F8 and F8 round the end); last, the report's
// bytes, and the process's memory in bytes (its working set): with the window up and no report,
// at its peak while the first report was opened, right after that, and at its peak and now after
// find and F5. Every key is timed in wall milliseconds (ui/bench_timing.h).
//
// ruk-win32-window-bench --follow SECONDS LOG...: copies of the logs followed as they grow
// (ui/follow_bench.h); prints the line that the Qt window's benchmark prints for it.
//
// ruk-win32-window-bench --caret MOVES LOG...: what the status line costs a caret move, on the
// logs' report opened (ui/bench_timing.h: printCaretMoves).
// ruk-win32-window-bench --records COUNT LOG...: F12 on COUNT games spread over the report
// (ui/records_bench.h), each until the records are painted; prints the line that the Qt
// window's benchmark prints for it.
#include "app/commands.h"
#include "report/blocks.h"
#include "report/report.h"
#include "ui/bench_timing.h"
#include "ui/follow_bench.h"
#include "ui/records_bench.h"
#include "ui/win32/form1.h"
#include "ui/win32/records_window.h"
#include "ui/win32/wide.h"

#include <windows.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using ruk::ui::bench::median;
using ruk::ui::bench::processorMilliseconds;
using ruk::ui::bench::seconds;

void pump() {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void paintNow(ruk::win32::TForm1& form) {
    RedrawWindow(form.Testo.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
}

// The median milliseconds of `presses` presses of the character `typed` at `where` (0 the top, 1
// the end) of the report, each until Testo has painted it; each press is undone afterwards,
// untimed.
double keyMilliseconds(ruk::win32::TForm1& form, wchar_t typed, int presses, double where = 0.5) {
    ruk::ui::Editor& editor = form.editor();
    const auto lines = static_cast<double>(editor.LineCount() - 2 - 7 * presses);
    const auto first = static_cast<Scintilla::Line>(std::max(0.0, lines * where));
    const HWND testo = form.Testo.handle();
    std::vector<double> times;
    for (int press = 0; press < presses; ++press) {
        editor.GotoLine(first + press * 7);
        paintNow(form);
        pump();
        times.push_back(processorMilliseconds([&] {
            if (typed == L'\r') {
                SendMessageW(testo, WM_KEYDOWN, VK_RETURN, 1);
            } else {
                SendMessageW(testo, WM_CHAR, typed, 1);
            }
            pump();
            paintNow(form);
        }));
        editor.Undo();
        pump();
    }
    return median(times);
}

// Ctrl+End, as the keyboard gives it: the editor reads Ctrl's state from the thread's keyboard.
void pressControlEnd(HWND testo) {
    BYTE keys[256];
    GetKeyboardState(keys);
    const BYTE control = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    SendMessageW(testo, WM_KEYDOWN, VK_END, 1);
    keys[VK_CONTROL] = control;
    SetKeyboardState(keys);
    pump();
}

// As the Qt window's benchmark does it (its `following`), on the native window.
int following(ruk::win32::TForm1& form, const std::vector<std::string>& logs, double forSeconds,
              int runs) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                         ("ruk-follow-" + std::to_string(GetCurrentProcessId()));
    const std::vector<std::string> copies = ruk::ui::bench::copiesIn(folder, logs);
    form.prompts.chooseLogs = [&copies] { return std::optional(copies); };
    SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(ruk::win32::TForm1::FileOpen, 0), 0);
    paintNow(form);
    pump();
    ruk::ui::Editor& editor = form.editor();
    editor.GotoLine(editor.LineCount() / 2);

    const HWND testo = form.Testo.handle();
    // Only Testo's own messages within a key: a reading the window has posted to itself is shown
    // by the loop below, between keys, as the Qt window's event loop shows it.
    ruk::ui::bench::FollowBench bench(form.form(), copies, forSeconds, [&](bool down) {
        SendMessageW(testo, WM_KEYDOWN, down ? VK_DOWN : VK_UP, 1);
        MSG message;
        while (PeekMessageW(&message, testo, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        paintNow(form);
    });
    while (bench.tick()) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 5, QS_ALLINPUT);
        pump();
    }

    ruk::ui::bench::printFollowing(
        form.form(), bench, runs, [&form] { paintNow(form); }, [] { pump(); });
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    return 0;
}

int recordsOfGames(ruk::win32::TForm1& form, int count) {
    SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(ruk::win32::TForm1::FileOpen, 0), 0);
    paintNow(form);
    pump();
    const HWND testo = form.Testo.handle();
    const ruk::ui::bench::RecordsFigures figures = ruk::ui::bench::timeRecords(
        form.form(), count,
        [&] {
            // As the message loop hands the key on.
            MSG message{testo, WM_KEYDOWN, VK_F12, 1, GetTickCount(), {}};
            if (!form.translateAccelerator(message)) {
                std::fputs("ruk-win32-window-bench: F12 not taken\n", stderr);
            }
        },
        [&] {
            if (const ruk::win32::RecordsWindow* records = form.recordsWindow()) {
                RedrawWindow(records->Handle, nullptr, nullptr,
                             RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN | RDW_FRAME);
            }
        },
        [] { pump(); });
    std::string title;
    if (const ruk::win32::RecordsWindow* records = form.recordsWindow()) {
        wchar_t text[64] = {};
        GetWindowTextW(records->Handle, text, 64);
        title = ruk::win32::narrow(text);
    }
    return ruk::ui::bench::printRecords(form.form(), figures, title);
}

} // namespace

int main(int argc, char** argv) {
    const bool follow = argc >= 2 && std::string_view(argv[1]) == "--follow";
    const bool caret = argc >= 2 && std::string_view(argv[1]) == "--caret";
    const bool records = argc >= 2 && std::string_view(argv[1]) == "--records";
    if (argc < (follow || caret || records ? 4 : 3)) {
        std::fputs("usage: ruk-win32-window-bench RUNS LOG...\n"
                   "       ruk-win32-window-bench --follow SECONDS LOG...\n"
                   "       ruk-win32-window-bench --caret MOVES LOG...\n"
                   "       ruk-win32-window-bench --records COUNT LOG...\n",
                   stderr);
        return 2;
    }
    const int runs = std::max(1, std::atoi(argv[1]));
    // Full paths, as the dialog gives them: a log's role is read from its path.
    std::vector<std::string> logs;
    for (int i = follow || caret || records ? 3 : 2; i < argc; ++i) {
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
    if (follow) {
        return following(form, logs, std::atof(argv[2]), 5);
    }
    if (caret) {
        SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(ruk::win32::TForm1::FileOpen, 0), 0);
        paintNow(form);
        pump();
        if (failed) {
            return 1;
        }
        ruk::ui::Editor& editor = form.editor();
        ruk::ui::bench::printCaretMoves(
            form.form(), std::max(1, std::atoi(argv[2])),
            [&editor](Scintilla::Position at) { editor.GotoPos(at); },
            [&form] {
                paintNow(form);
                pump();
            });
        return 0;
    }
    if (records) {
        return recordsOfGames(form, std::max(2, std::atoi(argv[2])));
    }
    const ruk::ui::bench::Memory noReport = ruk::ui::bench::memory();

    // Marked and unmarked runs take turns, so that both see the same state of the machine. The
    // first keys are timed after each marked Open.
    const auto open = [&form] {
        SendMessageW(form.Handle, WM_COMMAND, MAKEWPARAM(ruk::win32::TForm1::FileOpen, 0), 0);
        paintNow(form);
    };
    const auto emptied = [&form] {
        form.setOutput({});
        pump();
    };
    const HWND testo = form.Testo.handle();
    std::vector<double> unmarked;
    std::vector<double> marked;
    ruk::ui::bench::FirstKeys firstKeys;
    ruk::ui::bench::Memory opened;
    for (int run = 0; run < runs && !failed; ++run) {
        emptied();
        form.form().marks().setEnabled(true);
        marked.push_back(seconds(open));
        pump();
        if (run == 0) {
            opened = ruk::ui::bench::memory();
        }
        ruk::ui::bench::timeFirstKeys(
            form.form(), firstKeys,
            [&] {
                SendMessageW(testo, WM_CHAR, L'P', 1);
                pump();
            },
            [&] { pressControlEnd(testo); }, [&] { paintNow(form); }, [] { pump(); });
        emptied();
        form.form().marks().setEnabled(false);
        unmarked.push_back(seconds(open));
        pump();
    }
    if (failed) {
        return 1;
    }
    const auto reportBytes = static_cast<double>(form.editor().Length());
    const auto lines = form.editor().LineCount() - 1;
    emptied();
    form.form().marks().setEnabled(true);
    open();
    pump();
    const ruk::ReportBlocks& blocks = form.form().marks().marks().blocks();
    const std::size_t games = blocks.count();
    const std::size_t disagreeing = blocks.disagreeing();

    // A key press in the middle of the report: a letter, and a line break.
    constexpr int presses = 15;
    const double letterMarked = keyMilliseconds(form, L'P', presses);
    const double breakMarked = keyMilliseconds(form, L'\r', presses);
    const double letterTop = keyMilliseconds(form, L'P', presses, 0);
    const double letterEnd = keyMilliseconds(form, L'P', presses, 1);
    const double breakTop = keyMilliseconds(form, L'\r', presses, 0);
    emptied();
    form.form().marks().setEnabled(false);
    open();
    pump();
    const double letterUnmarked = keyMilliseconds(form, L'P', presses);
    const double breakUnmarked = keyMilliseconds(form, L'\r', presses);

    // Find of a text at the end of the report, from its start; and F5 next to Open.
    form.form().marks().setEnabled(true);
    open();
    pump();
    const ruk::ui::bench::FindAndReload findAndReload = ruk::ui::bench::timeFindAndReload(
        form.form(), runs, [&] { paintNow(form); }, [] { pump(); });
    const ruk::ui::bench::Memory atEnd = ruk::ui::bench::memory();

    // The analysis and report alone, and filling Testo with the finished report alone.
    std::vector<double> core;
    std::vector<double> fill;
    for (int run = 0; run < runs; ++run) {
        std::string report;
        core.push_back(seconds([&] { report = ruk::reportOf(logs); }));
        emptied();
        fill.push_back(seconds([&] {
            form.setOutput(report);
            paintNow(form);
        }));
        pump();
    }
    std::printf("%.3f %.3f %ld %.3f %.3f %.2f %.2f %.2f %.2f %zu %zu %.2f %.2f %.2f %.3f %.2f "
                "%.2f %.2f %.2f %.2f %.0f %.0f %.0f %.0f %.0f %.0f\n",
                median(unmarked), median(marked), static_cast<long>(lines), median(core),
                median(fill), letterUnmarked, letterMarked, breakUnmarked, breakMarked, games,
                disagreeing, letterTop, letterEnd, findAndReload.findMilliseconds,
                findAndReload.reloadSeconds, breakTop, median(firstKeys.letter),
                median(firstKeys.end), median(firstKeys.previousRound), median(firstKeys.nextRound),
                reportBytes, noReport.now, opened.peak, opened.now, atEnd.peak, atEnd.now);
    return 0;
}
