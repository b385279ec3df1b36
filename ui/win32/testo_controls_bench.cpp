// The two text controls Windows offers for Testo, side by side on the same report: the plain
// EDIT control and RichEdit (Msftedit's RICHEDIT50W, plain-text mode). For each, the time to
// fill it and paint it once, to go to the end, to type a character at the end and at the start,
// and to read the whole text back, as Open, Ctrl+End, typing and Save as would.
// Usage: ruk-testo-controls-bench REPORT edit|richedit [RUNS]    (a Windows program: run it with
// wine). One control per run of the program, so that a slow one can be stopped from outside.
#include <windows.h>

#include <richedit.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

void pump() {
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
}

struct Figures {
    double fill = 0;
    double end = 0;
    double typeAtEnd = 0;
    double typeAtStart = 0;
    double read = 0;
    long long lines = 0;
};

Figures measure(const wchar_t* className, bool rich, const std::wstring& text) {
    HWND frame = CreateWindowExW(0, L"Static", L"bench", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 0, 0,
                                 714, 601, nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
    HWND control =
        CreateWindowExW(WS_EX_CLIENTEDGE, className, L"",
                        WS_CHILD | WS_VISIBLE | WS_HSCROLL | WS_VSCROLL | ES_MULTILINE |
                            ES_AUTOHSCROLL | ES_AUTOVSCROLL | ES_NOHIDESEL,
                        0, 8, 689, 501, frame, nullptr, GetModuleHandleW(nullptr), nullptr);
    if (!control) {
        std::fprintf(stderr, "cannot create %ls\n", className);
        std::exit(1);
    }
    if (rich) {
        SendMessageW(control, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO, 0);
        SendMessageW(control, EM_EXLIMITTEXT, 0, static_cast<LPARAM>(0x7FFFFFFE));
    } else {
        SendMessageW(control, EM_SETLIMITTEXT, 0, 0);
    }
    // Testo's font.
    HFONT font = CreateFontW(-MulDiv(10, 96, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE,
                             DEFAULT_CHARSET, OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS,
                             DEFAULT_QUALITY, FIXED_PITCH | FF_MODERN, L"Courier New");
    SendMessageW(control, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
    pump();

    Figures f;
    auto start = Clock::now();
    SetWindowTextW(control, text.c_str());
    UpdateWindow(control);
    f.fill = secondsSince(start);
    pump();

    start = Clock::now();
    const LRESULT length = GetWindowTextLengthW(control);
    SendMessageW(control, EM_SETSEL, length, length);
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
    UpdateWindow(control);
    f.end = secondsSince(start);
    f.lines = SendMessageW(control, EM_GETLINECOUNT, 0, 0);

    start = Clock::now();
    SendMessageW(control, WM_CHAR, 'x', 0);
    UpdateWindow(control);
    f.typeAtEnd = secondsSince(start);

    start = Clock::now();
    SendMessageW(control, EM_SETSEL, 0, 0);
    SendMessageW(control, EM_SCROLLCARET, 0, 0);
    SendMessageW(control, WM_CHAR, 'x', 0);
    UpdateWindow(control);
    f.typeAtStart = secondsSince(start);

    start = Clock::now();
    std::wstring back(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    back.resize(static_cast<std::size_t>(
        GetWindowTextW(control, back.data(), static_cast<int>(back.size()))));
    f.read = secondsSince(start);

    DestroyWindow(frame);
    DeleteObject(font);
    pump();
    return f;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fputs("usage: ruk-testo-controls-bench REPORT edit|richedit [RUNS]\n", stderr);
        return 2;
    }
    const bool rich = std::string(argv[2]) == "richedit";
    const int runs = argc > 3 ? std::max(1, std::atoi(argv[3])) : 3;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::wstring text(bytes.size(), L'\0');
    text.resize(static_cast<std::size_t>(
        MultiByteToWideChar(CP_UTF8, 0, bytes.data(), static_cast<int>(bytes.size()), text.data(),
                            static_cast<int>(text.size()))));

    if (rich && !LoadLibraryW(L"Msftedit.dll")) {
        std::fputs("cannot load Msftedit.dll\n", stderr);
        return 1;
    }
    std::vector<double> fill, end, typeAtEnd, typeAtStart, read;
    long long lines = 0;
    for (int run = 0; run < runs; ++run) {
        const Figures f = measure(rich ? MSFTEDIT_CLASS : L"Edit", rich, text);
        fill.push_back(f.fill);
        end.push_back(f.end);
        typeAtEnd.push_back(f.typeAtEnd);
        typeAtStart.push_back(f.typeAtStart);
        read.push_back(f.read);
        lines = f.lines;
    }
    std::printf("%-8s %lld lines: fill and paint %.3f s, go to end %.3f s, type at end %.3f s, "
                "type at start %.3f s, read back %.3f s\n",
                rich ? "RichEdit" : "EDIT", lines, median(fill), median(end), median(typeAtEnd),
                median(typeAtStart), median(read));
    return 0;
}
