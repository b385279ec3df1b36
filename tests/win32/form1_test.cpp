// The native window, created for real and driven through its menu commands and keys: its layout,
// Open, Save as and Quit with the file dialogs answered in the person's place, how Testo shows
// and saves the report's bytes, the marks of disagreeing games and their margin, F8, the find box,
// Ctrl+G and F5, the menu from the keyboard, logs dropped on the window or named on its command
// line, and the real message boxes and number box answered with keys.
#include "app/commands.h"
#include "followed_logs.h"
#include "report/report.h"
#include "shown_marks.h"
#include "temp_dir.h"
#include "ui/report_marks.h"
#include "ui/win32/dpi.h"
#include "ui/win32/file_dialogs.h"
#include "ui/win32/form1.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/number_box.h"
#include "ui/win32/records_window.h"
#include "ui/win32/wide.h"

#include <windows.h>

#include <dlgs.h>
#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace ruk::win32 {
namespace {

namespace fs = std::filesystem;
using ruk::testing::TempDir;

using ruk::testing::caretLine;
using ruk::testing::putCaret;
using ruk::testing::readFile;
using ruk::testing::shownMarks;

// Runs the thread's messages (all but WM_QUIT, which the tests look for) until `done`, or ten
// seconds have passed; returns done().
bool runMessagesUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, WM_QUIT - 1, PM_REMOVE) ||
               PeekMessageW(&message, nullptr, WM_QUIT + 1, 0xFFFFFFFF, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        if (!done()) {
            Sleep(10);
        }
    }
    return done();
}

using ruk::reportOf;

// Takes a WM_QUIT that the window posted off this thread's queue; true when there was one.
bool takeQuit() {
    MSG message;
    return PeekMessageW(&message, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != 0;
}

std::wstring windowText(HWND window) {
    std::wstring text(static_cast<std::size_t>(GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return text;
}

// Where `child` lies in its parent's client area.
RECT placeInParent(HWND child) {
    RECT rect{};
    GetWindowRect(child, &rect);
    MapWindowPoints(nullptr, GetParent(child), reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

::testing::AssertionResult sameRect(const RECT& actual, const RECT& expected) {
    if (EqualRect(&actual, &expected)) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "(" << actual.left << ", " << actual.top << ", " << actual.right << ", "
           << actual.bottom << ") instead of (" << expected.left << ", " << expected.top << ", "
           << expected.right << ", " << expected.bottom << ")";
}

// The window with every prompt answered in the person's place, recording what was asked. The
// example logs are copied into a folder whose path holds no role letters.
class Form1Test : public ::testing::Test {
protected:
    void SetUp() override {
        const fs::path examples = fs::path(RUK_SOURCE_DIR) / "examples";
        ck_ = dir_.write("match42_CK.log", readFile(examples / "match42_CK.log"));
        nk_ = dir_.write("match42_NK.log", readFile(examples / "match42_NK.log"));
        // The NK player's log replayed with three games going astray.
        replay_ = dir_.write("match42_replay_NK.log", readFile(fs::path(RUK_SOURCE_DIR) / "tests" /
                                                               "golden" / "match42_replay_NK.log"));
        golden_ = readFile(fs::path(RUK_SOURCE_DIR) / "tests" / "golden" / "match42.txt");
        ASSERT_FALSE(golden_.empty());

        form_ = std::make_unique<TForm1>(GetModuleHandleW(nullptr));
        form_->prompts.chooseLogs = [this]() { return logs_; };
        form_->prompts.chooseSavePath = [this]() { return savePath_; };
        form_->prompts.askYesNo = [this](std::string_view text, std::string_view caption) {
            questions_.push_back(std::string(caption) + ": " + std::string(text));
            return answer_;
        };
        form_->prompts.askNoYes = form_->prompts.askYesNo;
        form_->prompts.askNumber = [this](std::string_view text, std::string_view caption,
                                          long long least, long long most, long long offered) {
            questions_.push_back(std::string(caption) + ": " + std::string(text) + " " +
                                 std::to_string(least) + "-" + std::to_string(most) +
                                 ", offering " + std::to_string(offered));
            return number_;
        };
        form_->prompts.showError = [this](std::string_view text) { errors_.emplace_back(text); };
    }

    void TearDown() override {
        form_.reset();
        takeQuit();
    }

    // Picks a menu item as Windows reports it to the window.
    void pick(TForm1::MenuItem item) const {
        SendMessageW(form_->Handle, WM_COMMAND, MAKEWPARAM(item, 0), 0);
    }

    // Types `text` into Testo at the end, one character at a time as the keyboard would.
    void typeAtEnd(std::wstring_view text) const {
        form_->editor().DocumentEnd();
        typeAtCaret(text);
    }

    // Types `text` into Testo where the caret is: Return as the key, the rest as characters.
    void typeAtCaret(std::wstring_view text) const {
        for (const wchar_t c : text) {
            if (c == L'\r' || c == L'\b') {
                press(c == L'\r' ? VK_RETURN : VK_BACK);
            } else {
                SendMessageW(form_->Testo.handle(), WM_CHAR, c, 0);
            }
        }
    }

    // Presses `key` in `target` (Testo when null) as the message loop hands it on: the window's
    // keys first, then the find box's. True when the window's keys took it.
    bool press(WPARAM key, bool shift = false, bool control = false, HWND target = nullptr) const {
        target = target != nullptr ? target : form_->Testo.handle();
        BYTE keys[256] = {};
        GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        keys[VK_CONTROL] = control ? 0x80 : 0;
        SetKeyboardState(keys);
        MSG message{target, WM_KEYDOWN, key, 1, GetTickCount(), {}};
        const bool taken = form_->translateAccelerator(message);
        if (!taken && !form_->isDialogMessage(message)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
            MSG typed;
            while (PeekMessageW(&typed, target, WM_CHAR, WM_CHAR, PM_REMOVE)) {
                DispatchMessageW(&typed);
            }
        }
        keys[VK_SHIFT] = 0;
        keys[VK_CONTROL] = 0;
        SetKeyboardState(keys);
        return taken;
    }

    ui::Editor& editor() const { return form_->editor(); }

    // The marks of Testo's first `lines` lines once the window has shown them.
    std::vector<std::string> marksShown(std::size_t lines) const {
        form_->show(SW_SHOWNOACTIVATE);
        std::vector<std::string> shown;
        runMessagesUntil([&] {
            const std::vector<std::string> before = shownMarks(form_->form(), lines);
            RedrawWindow(form_->Testo.handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
            shown = shownMarks(form_->form(), lines);
            return shown == before;
        });
        return shown;
    }

    TempDir dir_;
    std::string ck_;
    std::string nk_;
    std::string replay_;
    std::string golden_;
    std::unique_ptr<TForm1> form_;
    std::optional<std::vector<std::string>> logs_;
    std::optional<std::string> savePath_;
    std::optional<long long> number_;
    bool answer_ = false;
    std::vector<std::string> questions_;
    std::vector<std::string> errors_;
};

TEST_F(Form1Test, IsLaidOutAsDesigned) {
    const HWND window = form_->Handle;
    wchar_t className[32] = {};
    GetClassNameW(window, className, 32);
    EXPECT_STREQ(className, L"TForm1");
    EXPECT_EQ(windowText(window), L"Ruk");

    const LONG_PTR style = GetWindowLongPtrW(window, GWL_STYLE);
    EXPECT_EQ(style & WS_OVERLAPPEDWINDOW, WS_OVERLAPPEDWINDOW) << "resizable, usual buttons";
    EXPECT_EQ(GetClassLongPtrW(window, GCLP_HBRBACKGROUND),
              static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));

    LOGFONTW font{};
    ASSERT_NE(GetObjectW(form_->Font(), sizeof font, &font), 0);
    EXPECT_STREQ(font.lfFaceName, L"MS Sans Serif");

    const UINT dpi = dpiOf(window);
    EXPECT_EQ(font.lfHeight, -MulDiv(8, static_cast<int>(dpi), 72)) << "8 points";

    RECT client{};
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, scaled(698, dpi));
    EXPECT_EQ(client.bottom, scaled(543, dpi));

    // Centred in the work area of its screen.
    RECT outer{};
    GetWindowRect(window, &outer);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(window, MONITOR_DEFAULTTOPRIMARY), &monitor);
    EXPECT_NEAR(outer.left + outer.right, monitor.rcWork.left + monitor.rcWork.right, 1);
    EXPECT_NEAR(outer.top + outer.bottom, monitor.rcWork.top + monitor.rcWork.bottom, 1);

    // Testo: at 0, 8, 689 x 501, the editor, both scroll bars, editable, empty, fixed pitch.
    const HWND testo = form_->Testo.handle();
    EXPECT_EQ(GetParent(testo), window);
    GetClassNameW(testo, className, 32);
    EXPECT_STREQ(className, L"Scintilla");
    EXPECT_TRUE(sameRect(placeInParent(testo),
                         RECT{0, scaled(8, dpi), scaled(689, dpi), scaled(8 + 501, dpi)}));
    EXPECT_NE(GetWindowLongPtrW(testo, GWL_STYLE) & WS_TABSTOP, 0);
    EXPECT_TRUE(editor().HScrollBar());
    EXPECT_TRUE(editor().VScrollBar());
    EXPECT_FALSE(editor().ReadOnly());
    EXPECT_EQ(editor().Length(), 0);
    EXPECT_EQ(editor().StyleGetFont(ui::defaultStyle), "Courier New");
    EXPECT_EQ(editor().EOLMode(), Scintilla::EndOfLine::CrLf);

    // The status line: a static control in the strip under Testo, empty at start.
    GetClassNameW(form_->statusLine, className, 32);
    EXPECT_STREQ(className, L"Static");
    EXPECT_EQ(GetParent(form_->statusLine), window);
    EXPECT_TRUE(
        sameRect(placeInParent(form_->statusLine),
                 RECT{scaled(4, dpi), scaled(509, dpi), scaled(698, dpi), scaled(543, dpi)}));
    EXPECT_EQ(windowText(form_->statusLine), L"");
}

TEST_F(Form1Test, TestoFollowsTheWindowOnEverySide) {
    const UINT dpi = dpiOf(form_->Handle);
    RECT outer{};
    GetWindowRect(form_->Handle, &outer);
    SetWindowPos(form_->Handle, nullptr, 0, 0, outer.right - outer.left + 200,
                 outer.bottom - outer.top + 100, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    RECT client{};
    GetClientRect(form_->Handle, &client);
    EXPECT_EQ(client.right, scaled(698, dpi) + 200);
    EXPECT_TRUE(sameRect(
        placeInParent(form_->Testo.handle()),
        RECT{0, scaled(8, dpi), client.right - scaled(9, dpi), client.bottom - scaled(34, dpi)}));
    EXPECT_TRUE(sameRect(
        placeInParent(form_->statusLine),
        RECT{scaled(4, dpi), client.bottom - scaled(34, dpi), client.right, client.bottom}));
}

struct Placement {
    const char* name;
    UINT dpi;
    SIZE client;
    RECT testo;
};

void PrintTo(const Placement& c, std::ostream* out) {
    *out << c.name;
}

class TestoPlace : public ::testing::TestWithParam<Placement> {};

TEST_P(TestoPlace, KeepsItsDistancesToTheFourSides) {
    const Placement& p = GetParam();
    EXPECT_TRUE(sameRect(testoPlace(p.client, p.dpi), p.testo));
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndDpi, TestoPlace,
    ::testing::Values(Placement{"FirstSizeAt96Dpi", 96, {698, 543}, {0, 8, 689, 509}},
                      Placement{"LargerAt96Dpi", 96, {1000, 700}, {0, 8, 991, 666}},
                      Placement{"At144Dpi", 144, {1047, 815}, {0, 12, 1033, 764}},
                      Placement{"At192Dpi", 192, {1396, 1086}, {0, 16, 1378, 1018}},
                      // Smaller than its margins: empty, never turned inside out.
                      Placement{"SmallerThanItsMargins", 96, {5, 5}, {0, 8, 0, 8}}),
    [](const ::testing::TestParamInfo<Placement>& info) { return info.param.name; });

TEST_F(Form1Test, MenuIsFileWithOpenSaveAsAndQuitWithoutShortcuts) {
    ASSERT_EQ(GetMenu(form_->Handle), form_->MainMenu1);
    ASSERT_EQ(GetMenuItemCount(form_->MainMenu1), 1);
    EXPECT_EQ(GetSubMenu(form_->MainMenu1, 0), form_->FileMenu);
    // Each caption as it is shown and read, and its access key: "&" marks the letter after it.
    const auto shown = [](HMENU menu, int item) {
        wchar_t caption[64] = {};
        GetMenuStringW(menu, static_cast<UINT>(item), caption, 64, MF_BYPOSITION);
        std::wstring text(caption);
        const std::size_t marker = text.find(L'&');
        const wchar_t key = marker == std::wstring::npos ? L'\0' : text[marker + 1];
        if (marker != std::wstring::npos) {
            text.erase(marker, 1);
        }
        return std::pair{text, key};
    };
    EXPECT_EQ(shown(form_->MainMenu1, 0), (std::pair<std::wstring, wchar_t>{L"File", L'F'}));

    ASSERT_EQ(GetMenuItemCount(form_->FileMenu), 3);
    const std::pair<UINT, const wchar_t*> items[] = {
        {TForm1::FileOpen, L"Open"}, {TForm1::Saveas1, L"Save as"}, {TForm1::Quit1, L"Quit"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMenuItemID(form_->FileMenu, i), items[i].first);
        EXPECT_EQ(shown(form_->FileMenu, i),
                  (std::pair<std::wstring, wchar_t>{items[i].second, items[i].second[0]}))
            << "no shortcut, the first letter the access key";
    }
}

// Screen readers know Scintilla's editors by their window class (NVDA reads them through
// Scintilla's own messages).
TEST_F(Form1Test, TestoIsOfTheWindowClassScintilla) {
    wchar_t name[64] = {};
    GetClassNameW(form_->Testo.handle(), name, 64);
    EXPECT_STREQ(name, L"Scintilla");
}

TEST_F(Form1Test, TheIBeamIsBackAsSoonAsTheReportIsShown) {
    form_->show(SW_SHOWNORMAL);
    RECT area{};
    GetWindowRect(form_->Testo.handle(), &area);
    SetCursorPos((area.left + area.right) / 2, (area.top + area.bottom) / 2);
    ASSERT_TRUE(runMessagesUntil([&] {
        POINT mouse{};
        return GetCursorPos(&mouse) && WindowFromPoint(mouse) == form_->Testo.handle();
    }));
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    EXPECT_EQ(GetCursor(), LoadCursorW(nullptr, IDC_IBEAM)) << "with no move of the mouse";
}

// A tip goes with the next change of the text, typed, undone or redone; F8 with no game to go
// to says so.
TEST_F(Form1Test, TipsEndWithAnEditAndF8SaysWhenThereIsNothing) {
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    EXPECT_TRUE(press(VK_F8, false, false));
    EXPECT_TRUE(editor().CallTipActive()) << "No disagreeing games";
    SendMessageW(form_->Testo.handle(), WM_CHAR, L'X', 0);
    EXPECT_FALSE(editor().CallTipActive());
    for (const auto command : {Scintilla::Message::Undo, Scintilla::Message::Redo}) {
        form_->form().find({"nothing like this", false, true});
        ASSERT_TRUE(editor().CallTipActive());
        SendMessageW(form_->Testo.handle(), static_cast<UINT>(command), 0, 0);
        EXPECT_FALSE(editor().CallTipActive()) << static_cast<int>(command);
    }
}

// The text area in the system's colours, following their change; in high contrast (white on
// black) the marks in the system's highlight, and the tips' text readable on their background.
TEST_F(Form1Test, TheTextAreaFollowsTheSystemsColours) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    constexpr int elements[] = {COLOR_WINDOW,        COLOR_WINDOWTEXT, COLOR_HIGHLIGHT,
                                COLOR_HIGHLIGHTTEXT, COLOR_BTNFACE,    COLOR_BTNTEXT,
                                COLOR_INFOBK,        COLOR_INFOTEXT};
    constexpr int count = static_cast<int>(std::size(elements));
    COLORREF saved[count];
    for (int i = 0; i < count; ++i) {
        saved[i] = GetSysColor(elements[i]);
    }
    EXPECT_EQ(static_cast<COLORREF>(editor().StyleGetBack(0)), saved[0]);
    EXPECT_TRUE(form_->form().marks().ownColours());
    const COLORREF black = RGB(0, 0, 0);
    const COLORREF white = RGB(255, 255, 255);
    const COLORREF cyan = RGB(26, 235, 255);
    const COLORREF high[count] = {black, white, cyan,  black,
                                  black, white, white, RGB(200, 200, 200)};
    ASSERT_TRUE(SetSysColors(count, elements, high));
    EXPECT_TRUE(
        runMessagesUntil([&] { return static_cast<COLORREF>(editor().StyleGetBack(0)) == black; }));
    EXPECT_EQ(static_cast<COLORREF>(editor().StyleGetFore(0)), white);
    EXPECT_FALSE(form_->form().marks().ownColours());
    EXPECT_EQ(static_cast<COLORREF>(editor().IndicGetFore(ui::TestoMarks::boxIndicator)), cyan);
    EXPECT_GE(ui::contrast(editor().StyleGetFore(ui::callTipStyle),
                           editor().StyleGetBack(ui::callTipStyle)),
              4.5)
        << "light grey on white would be 1.7:1";
    form_->show(SW_SHOWNORMAL);
    RECT area{};
    GetClientRect(form_->Testo.handle(), &area);
    const HDC dc = GetDC(form_->Testo.handle());
    const int y =
        editor().PointYFromPosition(editor().PositionFromLine(2)) + editor().TextHeight(2) / 2;
    EXPECT_TRUE(runMessagesUntil([&] { return GetPixel(dc, area.right - 2, y) == black; }))
        << "an unmarked line after its text: " << std::hex << GetPixel(dc, area.right - 2, y);
    ReleaseDC(form_->Testo.handle(), dc);
    SetSysColors(count, elements, saved);
    EXPECT_TRUE(runMessagesUntil([&] { return form_->form().marks().ownColours(); }));
}

TEST_F(Form1Test, OpenShowsTheReportOfTheChosenLogs) {
    form_->setOutput("older text\r\n");
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_->outputBytes(), golden_);
    EXPECT_EQ(editor().GetText(editor().Length() + 1), golden_);
    EXPECT_EQ(form_->savedBytes(), golden_);
    EXPECT_FALSE(form_->busy()) << "the busy cursor is gone";

    // Every Open starts from a fresh analysis.
    pick(TForm1::FileOpen);
    EXPECT_EQ(form_->outputBytes(), golden_);
}

TEST_F(Form1Test, CancelledOpenLeavesTheTextAsItWas) {
    form_->setOutput("kept\r\n");
    logs_.reset();
    pick(TForm1::FileOpen);
    EXPECT_EQ(form_->outputBytes(), "kept\r\n");
    EXPECT_TRUE(errors_.empty());
}

TEST_F(Form1Test, MissingLogGivesTheErrorBoxNamingItAndAnEmptyText) {
    form_->setOutput("older text\r\n");
    const std::string missing = (dir_.path() / "missing.log").string();
    logs_ = std::vector<std::string>{ck_, missing, nk_};
    pick(TForm1::FileOpen);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "File not found.\n\n" + missing);
    EXPECT_EQ(form_->outputBytes(), "");
}

TEST_F(Form1Test, WhatACommandThrowsIsShownInTheErrorBox) {
    form_->prompts.chooseLogs = []() -> std::optional<std::vector<std::string>> {
        throw std::runtime_error("Something failed");
    };
    pick(TForm1::FileOpen);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0], "Something failed.");
    EXPECT_NE(form_->Handle, nullptr) << "the program goes on";
}

TEST_F(Form1Test, SaveAsWritesTheTextWithEditsAndReplacesWithoutAsking) {
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    const std::string saved = dir_.write("saved.txt", "an older and longer text than the report");
    savePath_ = saved;
    pick(TForm1::Saveas1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(questions_.empty()) << "no question before replacing";
    EXPECT_EQ(readFile(saved), golden_) << "byte for byte as ruk-report writes it";

    // Text typed at the end (Return starts a new line) is saved with CR LF after every line.
    typeAtEnd(L"typed\rmore");
    pick(TForm1::Saveas1);
    EXPECT_EQ(readFile(saved), golden_ + "typed\r\nmore\r\n");

    form_->setOutput("");
    pick(TForm1::Saveas1);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(readFile(saved), "") << "an empty text gives an empty file";
}

TEST_F(Form1Test, CancelledSaveAsWritesNothing) {
    form_->setOutput("text\r\n");
    savePath_.reset();
    pick(TForm1::Saveas1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 3)
        << "only the three logs";
}

TEST_F(Form1Test, FailedSaveAsNamesTheFile) {
    form_->setOutput("text\r\n");
    const std::string path = (dir_.path() / "no" / "such" / "folder.txt").string();
    savePath_ = path;
    pick(TForm1::Saveas1);
    ASSERT_EQ(errors_.size(), 1u);
    EXPECT_EQ(errors_[0].rfind("Cannot create file \"" + path + "\". ", 0), 0u) << errors_[0];
    EXPECT_EQ(errors_[0].back(), '.');
    EXPECT_EQ(form_->outputBytes(), "text\r\n");
}

TEST_F(Form1Test, QuitAsksAndEndsOnlyOnYes) {
    answer_ = false;
    pick(TForm1::Quit1);
    ASSERT_EQ(questions_.size(), 1u);
    EXPECT_EQ(questions_[0], "Confirm: Exit now?");
    EXPECT_NE(form_->Handle, nullptr);
    EXPECT_FALSE(takeQuit());

    answer_ = true;
    pick(TForm1::Quit1);
    EXPECT_EQ(form_->Handle, nullptr) << "the window is gone";
    EXPECT_TRUE(takeQuit()) << "the message loop ends";
}

TEST_F(Form1Test, ClosingTheWindowEndsAtOnceWithoutAsking) {
    SendMessageW(form_->Handle, WM_CLOSE, 0, 0);
    EXPECT_TRUE(questions_.empty());
    EXPECT_EQ(form_->Handle, nullptr);
    EXPECT_TRUE(takeQuit());
}

TEST_F(Form1Test, MovingToAScreenOfAnotherDpiScalesFontsAndLayout) {
    RECT suggested{100, 100, 100 + 1100, 100 + 900};
    SendMessageW(form_->Handle, 0x02E0 /* WM_DPICHANGED */, MAKEWPARAM(144, 144),
                 reinterpret_cast<LPARAM>(&suggested));
    LOGFONTW font{};
    GetObjectW(form_->Font(), sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -16) << "8 points at 144 DPI";
    RECT outer{};
    GetWindowRect(form_->Handle, &outer);
    EXPECT_TRUE(sameRect(outer, suggested));
    RECT client{};
    GetClientRect(form_->Handle, &client);
    EXPECT_TRUE(sameRect(placeInParent(form_->Testo.handle()),
                         RECT{0, 12, client.right - 14, client.bottom - 51}));
}

// What Testo shows for the report's bytes, and what Save as writes back.
struct Shown {
    const char* name;
    std::string report;
    std::string shown; // in the editor, UTF-8
};

void PrintTo(const Shown& c, std::ostream* out) {
    *out << c.name;
}

class TestoShows : public Form1Test, public ::testing::WithParamInterface<Shown> {};

TEST_P(TestoShows, TheReportAndSavesItBackByteForByte) {
    const Shown& c = GetParam();
    form_->setOutput(c.report);
    EXPECT_EQ(editor().GetText(editor().Length() + 1), c.shown);
    EXPECT_EQ(form_->outputBytes(), c.report);
    EXPECT_EQ(form_->savedBytes(), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TestoShows,
    ::testing::Values(
        Shown{"Ascii", "AS   QH   CK\r\n\r\nCPPT\r\n", "AS   QH   CK\r\n\r\nCPPT\r\n"},
        Shown{"Utf8", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\r\n", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\r\n"},
        // Not UTF-8: one character per byte.
        Shown{"Latin1", "\xE9t\xE9 \x80\xFF\r\n", "\xC3\xA9t\xC3\xA9 \xC2\x80\xC3\xBF\r\n"},
        // The editor holds NUL as it is.
        Shown{"Nul", std::string("5\0D   AS\r\nCK\r\n", 14),
              std::string("5\0D   AS\r\nCK\r\n", 14)},
        Shown{"NulAndLatin1", std::string("\xE9\0\r\n", 4), std::string("\xC3\xA9\0\r\n", 5)},
        Shown{"Empty", "", ""}),
    [](const ::testing::TestParamInfo<Shown>& info) { return info.param.name; });

TEST_F(Form1Test, CharacterTypedIntoAnEightBitReportThatNoByteHoldsSavesUtf8) {
    form_->setOutput("\xE9\r\n");
    typeAtEnd(L"\u20AC");
    EXPECT_EQ(form_->savedBytes(), "\xC3\xA9\r\n\xE2\x82\xAC\r\n");
}

// Selects from column `fromColumn` of line `fromLine` to column `toColumn` of line `toLine`.
void select(ui::Editor& editor, std::size_t fromLine, std::size_t fromColumn, std::size_t toLine,
            std::size_t toColumn) {
    const auto at = [&editor](std::size_t line, std::size_t column) {
        return editor.PositionFromLine(static_cast<Scintilla::Line>(line)) +
               static_cast<Scintilla::Position>(column);
    };
    editor.SetSel(at(fromLine, fromColumn), at(toLine, toColumn));
}

// The marks of the whole text judged afresh, as if it had just been opened.
std::vector<std::string> judgedAfresh(TForm1& form) {
    TForm1 fresh(GetModuleHandleW(nullptr));
    const std::vector<std::string> names(form.form().marks().marks().logNames().begin(),
                                         form.form().marks().marks().logNames().end());
    // Marked as soon as it is shown, before any paint.
    fresh.setOutput(form.outputBytes(), names);
    return shownMarks(fresh.form(), static_cast<std::size_t>(fresh.editor().LineCount()));
}

std::vector<std::string> threeLogMarks() {
    return ruk::testing::goldenMarks(
        readFile(fs::path(RUK_SOURCE_DIR) / "tests" / "golden" / "match42_with_replay_marks.txt"));
}

TEST_F(Form1Test, MarksAndMarginOfADisagreeingReport) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    ASSERT_TRUE(errors_.empty());
    const std::vector<std::string> expected = threeLogMarks();
    EXPECT_EQ(marksShown(expected.size()), expected);

    // Room on the left for the widest name, and the text and what Save as writes untouched.
    EXPECT_GT(editor().MarginWidthN(ui::TestoMarks::textMargin), 0);
    const std::string report(reportOf({ck_, nk_, replay_}));
    EXPECT_EQ(form_->outputBytes(), report);
    savePath_ = (dir_.path() / "marked.txt").string();
    pick(TForm1::Saveas1);
    EXPECT_EQ(readFile(*savePath_), report);
    EXPECT_EQ(GetMenuItemCount(form_->FileMenu), 3);

    // Text that is no report has neither marks nor margin.
    form_->setOutput("kept\r\n");
    EXPECT_EQ(editor().MarginWidthN(ui::TestoMarks::textMargin), 0);
    EXPECT_EQ(marksShown(2), (std::vector<std::string>{"||", "||"}));
}

TEST_F(Form1Test, MarksArePaintedBesideAndOverTheText) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    ASSERT_FALSE(marksShown(3).empty());
    // The colours the marks are drawn in.
    const COLORREF marginGrey = GetSysColor(COLOR_BTNFACE); // the face of the window's controls
    constexpr COLORREF linePink = RGB(255, 224, 224);
    constexpr COLORREF boxRed = RGB(192, 0, 0);
    ui::Editor& text = editor();
    const int lineHeight = text.TextHeight(0);
    ASSERT_GT(lineHeight, 0);
    const auto middleOf = [&](Scintilla::Line line) {
        return text.PointYFromPosition(text.PositionFromLine(line)) + lineHeight / 2;
    };
    RECT area{};
    GetClientRect(form_->Testo.handle(), &area);
    // Line 4, the odd log's, is boxed from its fifth move on (the golden marks say where).
    const Scintilla::Position boxStart = text.PositionFromLine(4) + 4;
    struct Pixel {
        const char* what;
        int x;
        int y;
        COLORREF colour;
    };
    const Pixel pixels[] = {
        {"the margin beside a deal line", 1, middleOf(0), marginGrey},
        {"the margin beside a marked line", 1, middleOf(4), marginGrey},
        {"a marked line after its text", area.right - 2, middleOf(4), linePink},
        {"an unmarked line after its text", area.right - 2, middleOf(2), RGB(255, 255, 255)},
        {"the box's left side", text.PointXFromPosition(boxStart), middleOf(4), boxRed},
    };
    const HDC dc = GetDC(form_->Testo.handle());
    for (const Pixel& pixel : pixels) {
        // A pixel either side: the box's side may fall on the pixel before the move.
        const auto nearby = [&] {
            for (int dx = -1; dx <= 1; ++dx) {
                if (GetPixel(dc, pixel.x + dx, pixel.y) == pixel.colour) {
                    return true;
                }
            }
            return false;
        };
        EXPECT_TRUE(runMessagesUntil(nearby))
            << pixel.what << ": " << std::hex << GetPixel(dc, pixel.x, pixel.y);
    }
    // The pixels of a line's height from `left` to `right` that are `wanted`.
    const auto count = [&](Scintilla::Line line, int left, int right, auto wanted) {
        const int top = text.PointYFromPosition(text.PositionFromLine(line));
        int found = 0;
        for (int x = left; x < right; ++x) {
            for (int y = top; y < top + lineHeight; ++y) {
                found += wanted(GetPixel(dc, x, y)) ? 1 : 0;
            }
        }
        return found;
    };
    const auto dark = [](COLORREF c) { return GetRValue(c) + GetGValue(c) + GetBValue(c) < 400; };
    const auto red = [](COLORREF c) { return GetRValue(c) > GetGValue(c) + 60; };
    const int margin = text.MarginWidthN(ui::TestoMarks::textMargin);
    EXPECT_GT(count(0, 0, margin, dark), 0) << "the game's number";
    EXPECT_GT(count(4, 0, margin, dark), 0) << "the log's name";
    EXPECT_EQ(count(1, 0, margin, dark), 0) << "nothing beside an empty line";
    // Game 2's odd log lacks its last move: a red mark after its end, none after game 3's.
    const int width = 3 * text.TextWidth(ui::defaultStyle, "m");
    const int end10 = text.PointXFromPosition(text.LineEndPosition(10));
    const int end16 = text.PointXFromPosition(text.LineEndPosition(16));
    EXPECT_GT(count(10, end10, end10 + width, red), 0);
    EXPECT_EQ(count(16, end16, end16 + width, red), 0);
    ReleaseDC(form_->Testo.handle(), dc);
}

// An edit of the person's, as the keyboard or the clipboard makes it: the selection, then the
// characters typed (Return and Backspace as keys), then a key or a command, then a text put in
// place of the selection.
enum class Then { nothing, deleteKey, clear, undo };

struct Edit {
    const char* name;
    std::size_t fromLine, fromColumn, toLine, toColumn;
    std::wstring typed;
    Then then = Then::nothing;
    std::string replacement = {};
};

void PrintTo(const Edit& c, std::ostream* out) {
    *out << c.name;
}

class MarksFollow : public Form1Test, public ::testing::WithParamInterface<Edit> {};

TEST_P(MarksFollow, EachEditAsAFreshJudgementWould) {
    const Edit& edit = GetParam();
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    select(editor(), edit.fromLine, edit.fromColumn, edit.toLine, edit.toColumn);
    typeAtCaret(edit.typed);
    switch (edit.then) {
    case Then::deleteKey:
        press(VK_DELETE);
        break;
    case Then::clear:
        SendMessageW(form_->Testo.handle(), WM_CLEAR, 0, 0);
        break;
    case Then::undo:
        SendMessageW(form_->Testo.handle(), WM_UNDO, 0, 0);
        break;
    case Then::nothing:
        break;
    }
    if (!edit.replacement.empty()) {
        editor().ReplaceSel(edit.replacement.c_str());
    }
    if (edit.then == Then::undo) {
        ASSERT_EQ(form_->outputBytes(), reportOf({ck_, nk_, replay_})) << "not all taken back";
    } else {
        ASSERT_NE(form_->outputBytes(), reportOf({ck_, nk_, replay_})) << "nothing edited";
    }
    const std::vector<std::string> fresh = judgedAfresh(*form_);
    EXPECT_EQ(marksShown(fresh.size()), fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MarksFollow,
    ::testing::Values(Edit{"LetterAtTheEndOfAMoveLine", 9, 6, 9, 6, L"P"},
                      Edit{"LetterThatMakesTheLinesAgree", 10, 5, 10, 5, L"C"},
                      Edit{"BackspaceJoiningTwoMoveLines", 3, 0, 3, 0, L"\b"},
                      Edit{"BackspaceInADealLine", 6, 3, 6, 3, L"\b"},
                      Edit{"ReturnInAMoveLine", 8, 3, 8, 3, L"\r"},
                      Edit{"ReturnInTheEmptyLineAfterAGame", 5, 0, 5, 0, L"\r"},
                      Edit{"DeleteJoiningADealLineWithTheNext", 0, 33, 0, 33, L"", Then::deleteKey},
                      Edit{"SelectionOverTwoGamesTypedOver", 3, 2, 9, 1, L"X"},
                      Edit{"SelectionOverTwoGamesCleared", 2, 0, 8, 0, L"", Then::clear},
                      Edit{"TypedLinesTakenBack", 7, 0, 7, 0, L"QQ\rRR\r", Then::undo},
                      Edit{"AGamePastedIn", 6, 0, 6, 0, L"", Then::nothing,
                           "a   b\r\n\r\nU\r\nU\r\nT\r\n\r\n"},
                      Edit{"EverythingDeleted", 0, 0, 18, 0, L"\b"}),
    [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

TEST_F(Form1Test, MarksFollowTypingAndTakingBack) {
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    std::vector<std::string> marks = marksShown(8);
    ASSERT_EQ(marks[2], "match42_CK.log||");
    ASSERT_EQ(marks[5], "2||");

    // A move typed at the end of the first game's first line: that game disagrees.
    putCaret(editor(), 2, 10);
    typeAtCaret(L"P");
    marks = marksShown(8);
    EXPECT_EQ(marks[2], "match42_CK.log|marked|10-11");
    EXPECT_EQ(marks[3], "match42_NK.log|marked|^10"); // two logs: each is odd to the other
    EXPECT_EQ(marks[7], "match42_CK.log||");

    // Taken back: it agrees again, and a second undo goes no further than the report.
    typeAtCaret(L"\b");
    EXPECT_EQ(marksShown(3)[2], "match42_CK.log||");
    // Return inside the move line of a disagreeing game: no row keeps a stale mark.
    typeAtCaret(L"P");
    putCaret(editor(), 2, 3);
    typeAtCaret(L"\r");
    const std::vector<std::string> fresh = judgedAfresh(*form_);
    EXPECT_EQ(marksShown(fresh.size()), fresh);
}

TEST_F(Form1Test, UndoGoesBackStepByStepButNotPastTheReport) {
    form_->setOutput(golden_, {"match42_CK.log", "match42_NK.log"});
    typeAtEnd(L"a");
    putCaret(editor(), 0, 0);
    typeAtCaret(L"b");
    SendMessageW(form_->Testo.handle(), WM_UNDO, 0, 0);
    EXPECT_EQ(form_->outputBytes(), golden_ + "a");
    SendMessageW(form_->Testo.handle(), WM_UNDO, 0, 0);
    EXPECT_EQ(form_->outputBytes(), golden_) << "a second undo takes the next step back";
    SendMessageW(form_->Testo.handle(), WM_UNDO, 0, 0);
    EXPECT_EQ(form_->outputBytes(), golden_) << "never past the report";
}

TEST_F(Form1Test, F8GoesToTheNextAndPreviousDisagreement) {
    // Four games; the second and the fourth disagree.
    const std::string report = "a   b\r\n\r\nCKP\r\nCKP\r\n\r\n"
                               "c   d\r\n\r\nCKP\r\nNKP\r\n\r\n"
                               "e   f\r\n\r\nU\r\nU\r\n\r\n"
                               "g   h\r\n\r\nT\r\nTT\r\n\r\n";
    form_->setOutput(report, {"one.log", "two.log"});
    EXPECT_EQ(caretLine(editor()), 0u);
    const std::pair<bool, std::size_t> steps[] = {
        {false, 5}, {false, 15}, {false, 5}, // round to the first
        {true, 15},                          // and back to the last
        {true, 5},
    };
    for (const auto& [shift, line] : steps) {
        editor().CallTipCancel();
        EXPECT_TRUE(press(VK_F8, shift));
        EXPECT_EQ(caretLine(editor()), line) << (shift ? "Shift+F8" : "F8");
        // Where it is, and when it went round: a tip beside the deal line.
        EXPECT_TRUE(editor().CallTipActive());
        EXPECT_EQ(editor().CallTipPosStart(), editor().CurrentPos());
    }
    // From a move line, Shift+F8 goes to the game before its own.
    putCaret(editor(), 17, 0);
    EXPECT_TRUE(press(VK_F8, true));
    EXPECT_EQ(caretLine(editor()), 5u);
    EXPECT_FALSE(press(VK_F7)) << "no other key is the window's";
    EXPECT_EQ(form_->outputBytes(), report);
    EXPECT_EQ(GetMenuItemCount(form_->FileMenu), 3);

    // No game disagrees: F8 stays.
    form_->setOutput(golden_, {"match42_CK.log", "match42_NK.log"});
    putCaret(editor(), 7, 0);
    EXPECT_TRUE(press(VK_F8));
    EXPECT_EQ(caretLine(editor()), 7u);
}

// The find box of the window `owner`, while it is open: Windows' own, captioned "Find".
HWND findBoxOf(HWND owner) {
    struct Look {
        HWND owner;
        HWND found = nullptr;
    } look{owner};
    EnumThreadWindows(
        GetCurrentThreadId(),
        [](HWND window, LPARAM lParam) {
            auto& look = *reinterpret_cast<Look*>(lParam);
            wchar_t className[16] = {};
            GetClassNameW(window, className, 16);
            if (std::wstring_view(className) == L"#32770" && IsWindowVisible(window) &&
                GetWindow(window, GW_OWNER) == look.owner && windowText(window) == L"Find") {
                look.found = window;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&look));
    return look.found;
}

// F3 or Shift+F3, and where it takes the caret.
struct FindStep {
    bool shift;
    std::size_t line;
    bool wrapped; // with the tip that says so
    bool inBox;   // pressed in the find box's field rather than in Testo
};

TEST_F(Form1Test, CtrlFFindsInTheReportAndF3FindsAgain) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    form_->show(SW_SHOW);
    // "KD" is in the deal lines of games 2 and 3 (lines 6 and 12), nowhere else.
    const std::string report = form_->outputBytes();

    EXPECT_TRUE(press('F', false, true));
    const HWND box = findBoxOf(form_->Handle);
    ASSERT_NE(box, nullptr) << "no find box owned by the window";
    const HWND field = GetDlgItem(box, edt1);
    EXPECT_EQ(IsDlgButtonChecked(box, rad2), BST_CHECKED) << "down";
    EXPECT_EQ(IsDlgButtonChecked(box, chx2), BST_UNCHECKED) << "any case";
    EXPECT_FALSE(IsWindowVisible(GetDlgItem(box, chx1))) << "no whole words";
    for (const wchar_t c : std::wstring_view(L"kd")) {
        SendMessageW(field, WM_CHAR, c, 0);
    }
    // Return in the box: Find Next.
    EXPECT_FALSE(press(VK_RETURN, false, false, field));
    EXPECT_EQ(editor().GetSelText(), "KD");
    EXPECT_EQ(caretLine(editor()), 6u);
    EXPECT_FALSE(editor().CallTipActive());

    // Matching case, "kd" is nowhere: a tip says so and the selection stays.
    SendMessageW(GetDlgItem(box, chx2), BM_CLICK, 0, 0);
    press(VK_RETURN, false, false, field);
    EXPECT_TRUE(editor().CallTipActive());
    EXPECT_EQ(editor().GetSelText(), "KD");
    SendMessageW(GetDlgItem(box, chx2), BM_CLICK, 0, 0);
    press(VK_RETURN, false, false, field);
    EXPECT_EQ(caretLine(editor()), 12u);
    EXPECT_FALSE(editor().CallTipActive()) << "found: the tip of before is gone";

    // F3 and Shift+F3, in the text or in the box, look for it again, down and up, and go round
    // with a tip.
    const FindStep steps[] = {{false, 6, true, false},
                              {false, 12, false, true},
                              {true, 6, false, false},
                              {true, 12, true, true}};
    for (const FindStep& step : steps) {
        editor().CallTipCancel();
        EXPECT_TRUE(press(VK_F3, step.shift, false, step.inBox ? field : nullptr));
        EXPECT_EQ(caretLine(editor()), step.line) << (step.shift ? "Shift+F3" : "F3");
        EXPECT_EQ(editor().GetSelText(), "KD");
        EXPECT_EQ(editor().CallTipActive(), step.wrapped);
    }

    // Ctrl+F again with a word selected: the same box, now looking for that word.
    putCaret(editor(), 0, 0);
    editor().SetSel(0, 2);
    EXPECT_TRUE(press('F', false, true));
    EXPECT_EQ(findBoxOf(form_->Handle), box);
    EXPECT_EQ(windowText(field), L"AS");
    editor().SetSel(editor().PositionFromLine(6), editor().PositionFromLine(6) + 2);

    // Escape closes the box and leaves "KD" selected in Testo, so that typing replaces it.
    press(VK_ESCAPE, false, false, field);
    ASSERT_TRUE(runMessagesUntil([&] { return findBoxOf(form_->Handle) == nullptr; }));
    EXPECT_TRUE(runMessagesUntil([&] { return GetFocus() == form_->Testo.handle(); }));
    EXPECT_EQ(editor().GetSelText(), "KD");
    SendMessageW(form_->Testo.handle(), WM_CHAR, L'X', 0);
    std::string edited = report;
    edited.replace(report.find("KD"), 2, "X");
    EXPECT_EQ(form_->outputBytes(), edited);
}

// The clipboard's text, as a program that pastes it gets it.
std::string clipboardText(HWND owner) {
    std::string text;
    if (OpenClipboard(owner)) {
        if (const HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
            if (const auto* wide = static_cast<const wchar_t*>(GlobalLock(data))) {
                text = narrow(wide);
                GlobalUnlock(data);
            }
        }
        CloseClipboard();
    }
    return text;
}

// F12: the window "Records of game N", owned by the window and not modal, each log's lines of the
// game under its full path with their numbers in the margin, the record behind the boxed move at
// the caret selected, boxed and in view; read-only; Ctrl+C copies it and Ctrl+F, F3 find in the
// records with their own find box, not the report's. F12 on another game shows it in the same
// window; Escape hides it; the text area's menu has the item too.
TEST_F(Form1Test, F12ShowsTheRecordsOfTheGameAtTheCaret) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    form_->show(SW_SHOW);
    ASSERT_EQ(ruk::testing::box(form_->form(), 4), "4-5"); // game 1's replay line, fifth move
    putCaret(editor(), 4, 4);
    EXPECT_TRUE(press(VK_F12));
    RecordsWindow* records = form_->recordsWindow();
    ASSERT_NE(records, nullptr);
    EXPECT_TRUE(IsWindowVisible(records->Handle));
    EXPECT_EQ(windowText(records->Handle), L"Records of game 1");
    EXPECT_EQ(GetWindow(records->Handle, GW_OWNER), form_->Handle);
    EXPECT_TRUE(IsWindowEnabled(form_->Handle)) << "not modal";
    EXPECT_TRUE(runMessagesUntil([&] { return GetFocus() == records->Text.handle(); }));

    ui::Editor& text = records->view().editor();
    EXPECT_TRUE(text.ReadOnly());
    EXPECT_EQ(ui::lineText(text, 0), ck_);
    EXPECT_EQ(text.StyleAt(0), ui::RecordsView::headingStyle);
    const std::vector<std::string> ckLines = [&] {
        std::vector<std::string> lines;
        std::string all = readFile(ck_);
        for (std::size_t at = 0; at < all.size();) {
            const std::size_t end = all.find('\n', at);
            lines.push_back(all.substr(at, end - at - (all[end - 1] == '\r' ? 1 : 0)));
            at = end + 1;
        }
        return lines;
    }();
    EXPECT_EQ(text.MarginGetText(1), "1");
    EXPECT_EQ(ui::lineText(text, 1), ckLines[0]);

    const ui::PlaceSource source = form_->form().sourceAt(editor().PositionFromLine(4) + 4);
    ASSERT_NE(source.game, nullptr);
    const RecordLine& behind = source.game->record(source.byte.record);
    EXPECT_EQ(text.GetSelText(), behind.text);
    const Scintilla::Line selected = text.LineFromPosition(text.SelectionStart());
    EXPECT_EQ(text.MarginGetText(selected), std::to_string(behind.number));
    for (Scintilla::Line line = 0; line < text.LineCount(); ++line) {
        EXPECT_EQ(
            text.IndicatorValueAt(ui::RecordsView::boxIndicator, text.PositionFromLine(line)) != 0,
            line == selected)
            << "line " << line << ": only the boxed move's record is boxed";
    }
    EXPECT_GE(selected, text.FirstVisibleLine());
    EXPECT_LT(selected, text.FirstVisibleLine() + text.LinesOnScreen());

    // Read-only; Ctrl+C copies the record.
    SendMessageW(records->Text.handle(), WM_CHAR, L'x', 0);
    EXPECT_EQ(text.GetSelText(), behind.text);
    EXPECT_FALSE(press('C', false, true, records->Text.handle())) << "the editor's own key";
    EXPECT_EQ(clipboardText(records->Handle), behind.text);

    // Ctrl+F: the records' own find box, owned by them; Return finds the last end record, F3 in
    // the records goes round to the first with a tip; the report is left as it was.
    EXPECT_TRUE(press('F', false, true, records->Text.handle()));
    const HWND box = findBoxOf(records->Handle);
    ASSERT_NE(box, nullptr) << "no find box owned by the records";
    EXPECT_EQ(findBoxOf(form_->Handle), nullptr);
    const HWND field = GetDlgItem(box, edt1);
    EXPECT_EQ(windowText(field), widen(behind.text));
    SetWindowTextW(field, L":GE");
    press(VK_RETURN, false, false, field);
    EXPECT_EQ(text.LineFromPosition(text.SelectionStart()), text.LineCount() - 1);
    press(VK_ESCAPE, false, false, field);
    ASSERT_TRUE(runMessagesUntil([&] { return findBoxOf(records->Handle) == nullptr; }));
    EXPECT_TRUE(IsWindowVisible(records->Handle)) << "Escape in the box closes only the box";
    EXPECT_TRUE(press(VK_F3, false, false, records->Text.handle()));
    EXPECT_LT(text.LineFromPosition(text.SelectionStart()), selected);
    EXPECT_TRUE(text.CallTipActive());
    EXPECT_EQ(caretLine(editor()), 4u);

    // F12 on game 3's boxed NK: the same window, with that game.
    ASSERT_EQ(ruk::testing::box(form_->form(), 16), "3-5");
    putCaret(editor(), 16, 3);
    EXPECT_TRUE(press(VK_F12));
    EXPECT_EQ(form_->recordsWindow(), records);
    EXPECT_EQ(windowText(records->Handle), L"Records of game 3");
    const ui::PlaceSource nk = form_->form().sourceAt(editor().CurrentPos());
    EXPECT_EQ(nk.game->record(nk.byte.record).code, "NK");
    EXPECT_EQ(text.GetSelText(), nk.game->record(nk.byte.record).text);

    // Escape hides it.
    EXPECT_TRUE(press(VK_ESCAPE, false, false, records->Text.handle()));
    EXPECT_FALSE(IsWindowVisible(records->Handle));

    // The text area's menu: the editor's items, then the records of the game at the caret.
    putCaret(editor(), 8, 0);
    std::vector<std::string> captions;
    for (const ui::MenuItem& item : form_->form().contextMenu()) {
        captions.push_back(item.caption);
    }
    EXPECT_EQ(captions, (std::vector<std::string>{"Undo", "Redo", "Cut", "Copy", "Paste", "Delete",
                                                  "Select All", "Records of game 2"}));
    form_->form().chosen(ui::EditItem::records);
    EXPECT_TRUE(IsWindowVisible(records->Handle));
    EXPECT_EQ(windowText(records->Handle), L"Records of game 2");
    SendMessageW(records->Handle, WM_CLOSE, 0, 0);
    EXPECT_FALSE(IsWindowVisible(records->Handle));
    EXPECT_TRUE(IsWindow(records->Handle)) << "kept for the next F12";
}

struct GoTo {
    const char* name;
    std::optional<long long> answer;
    std::size_t line; // where the caret is after
};

void PrintTo(const GoTo& c, std::ostream* out) {
    *out << c.name;
}

class CtrlG : public Form1Test, public ::testing::WithParamInterface<GoTo> {};

TEST_P(CtrlG, AsksForTheGameAndGoesToItsDealLine) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    putCaret(editor(), 9, 3);
    number_ = GetParam().answer;
    EXPECT_TRUE(press('G', false, true));
    EXPECT_EQ(questions_,
              std::vector<std::string>{"Go to game: Game number (1 to 3): 1-3, offering 2"});
    EXPECT_EQ(caretLine(editor()), GetParam().line);
    if (GetParam().answer) {
        EXPECT_EQ(editor().CurrentPos(),
                  editor().PositionFromLine(static_cast<Scintilla::Line>(GetParam().line)))
            << "at the start of the deal line";
    }
}

INSTANTIATE_TEST_SUITE_P(Answers, CtrlG,
                         ::testing::Values(GoTo{"First", 1, 0}, GoTo{"Last", 3, 12},
                                           GoTo{"Cancelled", std::nullopt, 9}),
                         [](const ::testing::TestParamInfo<GoTo>& info) {
                             return info.param.name;
                         });

TEST_F(Form1Test, F5ReadsTheLogsAgainOnTheSameGameAndLine) {
    const std::string log = dir_.write("reloaded_NK.log", readFile(nk_));
    logs_ = std::vector<std::string>{ck_, log};
    pick(TForm1::FileOpen);
    ASSERT_EQ(form_->outputBytes(), golden_);
    putCaret(editor(), 8, 2); // game 2, its second move line
    dir_.write("reloaded_NK.log", readFile(replay_));
    const std::string changed(reportOf({ck_, log}));
    ASSERT_NE(changed, golden_);

    EXPECT_TRUE(press(VK_F5));
    EXPECT_TRUE(errors_.empty());
    EXPECT_TRUE(questions_.empty()) << "nothing edited: no question";
    EXPECT_EQ(form_->outputBytes(), changed);
    EXPECT_EQ(editor().CurrentPos(), editor().PositionFromLine(8) + 2);
    const std::vector<std::string> fresh = judgedAfresh(*form_);
    EXPECT_EQ(marksShown(fresh.size()), fresh);

    // The log gone: the error box names it, as Open would.
    fs::remove(log);
    press(VK_F5);
    EXPECT_EQ(errors_, std::vector<std::string>{"File not found.\n\n" + log});
}

// The logs of tests/followed_logs.h opened; the caret on game 2's second move line.
class Followed : public Form1Test {
protected:
    void SetUp() override {
        Form1Test::SetUp();
        logs_ = std::vector<std::string>{followed_.ck, followed_.nk};
        pick(TForm1::FileOpen);
        ASSERT_EQ(form_->outputBytes(), reportOf(*logs_));
        ASSERT_TRUE(form_->form().following());
        putCaret(editor(), 8, 2);
    }

    std::wstring status() const { return windowText(form_->statusLine); }
    // Runs the window's messages until the status line says `text`.
    bool statusSays(const std::wstring& text) const {
        return runMessagesUntil([&] { return status() == text; });
    }

    ruk::testing::FollowedLogs followed_{dir_, RUK_SOURCE_DIR};
};

// A log that grows on disk is read again by itself, with no box and no busy cursor, and the caret
// stays where it was; the status line says what changed until the caret moves.
TEST_F(Followed, ALogGrownOnDiskIsReadAgainAndTheCaretStays) {
    followed_.grow();
    const std::string grown(reportOf(*logs_));
    bool busy = false;
    EXPECT_TRUE(runMessagesUntil([&] {
        busy = busy || form_->busy();
        return form_->outputBytes() == grown;
    }));
    EXPECT_FALSE(busy);
    EXPECT_EQ(form_->progressBox(), nullptr);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(editor().CurrentPos(), editor().PositionFromLine(8) + 2);
    EXPECT_EQ(status(), L"Read again: 3 games (1 more), 1 disagrees (1 more)");
    // The caret moves on: the notice goes, and the status line says where the caret is.
    form_->show(SW_SHOWNOACTIVATE);
    press(VK_DOWN);
    EXPECT_TRUE(statusSays(L"Game 2: the logs agree")) << narrow(status());
}

// Once edited, the text is never replaced: the status line says which log changed; F5, answered
// Yes, reads it and says what changed.
TEST_F(Followed, AnEditedTextIsNotReplaced) {
    const std::string before = form_->outputBytes();
    typeAtEnd(L"Z");
    followed_.growNK();
    EXPECT_TRUE(statusSays(L"followed_NK.log changed on disk: F5 reads the logs again"));
    EXPECT_EQ(form_->outputBytes(), before + "Z");
    answer_ = true;
    press(VK_F5);
    EXPECT_EQ(form_->outputBytes(), reportOf(*logs_));
    EXPECT_EQ(status(), L"Read again: 3 games (1 more), 1 disagrees (1 more)");
    EXPECT_TRUE(errors_.empty());
}

// A log that the program writing it holds open, shared for reading with nobody who writes: it
// cannot be read now (error 32), which the status line says with no box; it is tried again two
// seconds later, once the program has let it go.
TEST_F(Followed, ALogHeldOpenForWritingIsTriedAgain) {
    const HANDLE writer =
        CreateFileW(widen(followed_.nk).c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(writer, INVALID_HANDLE_VALUE);
    const std::string game =
        ruk::testing::gameOf(readFile(fs::path(RUK_SOURCE_DIR) / "examples" / "match42_NK.log"), 1);
    DWORD written = 0;
    ASSERT_TRUE(WriteFile(writer, game.data(), static_cast<DWORD>(game.size()), &written, nullptr));
    FlushFileBuffers(writer);
    EXPECT_TRUE(
        statusSays(L"followed_NK.log cannot be read now (I/O error 32): tried again in 2 seconds"));
    CloseHandle(writer);
    const std::string grown(reportOf(*logs_));
    EXPECT_TRUE(runMessagesUntil([&] { return form_->outputBytes() == grown; }));
    EXPECT_EQ(status(), L"Read again: 3 games (1 more), 1 disagrees (1 more)");
    EXPECT_TRUE(errors_.empty());
}

class F5AfterAnEdit : public Form1Test, public ::testing::WithParamInterface<bool> {};

TEST_P(F5AfterAnEdit, AsksAndKeepsTheEditsOnNo) {
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    typeAtEnd(L"Z");
    answer_ = GetParam();
    press(VK_F5);
    EXPECT_EQ(questions_,
              std::vector<std::string>{"Ruk: Discard your edits and read the logs again?"});
    EXPECT_EQ(form_->outputBytes(), answer_ ? golden_ : golden_ + "Z");
}

INSTANTIATE_TEST_SUITE_P(Answers, F5AfterAnEdit, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return info.param ? "Yes" : "No";
                         });

TEST_F(Form1Test, LongLogNamesAreShortenedKeepingWhatTellsThemApart) {
    const std::string longName =
        "a_very_long_log_name_from_the_tournament_server_round_twelve_CK.log";
    SetWindowPos(form_->Handle, nullptr, 0, 0, 600, 400,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    form_->setOutput(golden_, {longName, "match42_NK.log"});
    const auto quarter = [this] {
        RECT area{};
        GetClientRect(form_->Testo.handle(), &area);
        return area.right / 4;
    };
    EXPECT_LE(editor().MarginWidthN(ui::TestoMarks::textMargin), quarter());
    const std::string name = ruk::testing::marginText(form_->form(), 2);
    EXPECT_NE(name.find("\xE2\x80\xA6"), std::string::npos) << name;
    EXPECT_EQ(name.rfind("a_very", 0), 0u) << name;
    // What the two names share at their end, ".log", goes first: the role stays.
    EXPECT_EQ(name.substr(name.size() - 5), "CK\xE2\x80\xA6");
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 3), "match42_NK.log");
    // More room: more of the name.
    SetWindowPos(form_->Handle, nullptr, 0, 0, 800, 400,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_GT(ruk::testing::marginText(form_->form(), 2).size(), name.size());
    EXPECT_LE(editor().MarginWidthN(ui::TestoMarks::textMargin), quarter());
}

// The status line follows the caret: the record behind a boxed move, what an edit made of the
// line, and the summary after the last game.
TEST_F(Form1Test, TheStatusLineSaysTheRecordBehindTheMoveAtTheCaret) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    form_->show(SW_SHOWNOACTIVATE);
    const auto says = [this](const std::wstring& text) {
        return runMessagesUntil([&] { return windowText(form_->statusLine) == text; });
    };
    putCaret(editor(), 4, 4); // game 1's replay line, its fifth move, which is boxed
    EXPECT_TRUE(says(L"match42_replay_NK.log:14: 14:EV:RM:4;upCardView;1;8   move 5 of 9"))
        << narrow(windowText(form_->statusLine));
    typeAtCaret(L"N");
    EXPECT_TRUE(says(L"Game 1: an edited line, from no record; match42_replay_NK.log disagrees"))
        << narrow(windowText(form_->statusLine));
    editor().DocumentEnd();
    EXPECT_TRUE(says(L"3 logs, 3 games, 3 disagree; match42_replay_NK.log odd in 3"))
        << narrow(windowText(form_->statusLine));
}

// Four logs whose names differ only in their middles: the margin shows those middles, and the
// mouse resting on a name shows a tip (the log's full path, as the Qt window's test reads it).
TEST_F(Form1Test, LogNamesTellTheSetApartAndShowTheirPaths) {
    const std::string front = "tournament_2027_round_07_table_";
    const std::string back = "_engine_v3.14159_build_release.log";
    std::vector<std::string> logs;
    for (const char* middle : {"CK_alpha", "CK_beta", "NK_alpha", "NK_beta"}) {
        logs.push_back(dir_.write(front + middle + back, readFile(middle[0] == 'C' ? ck_ : nk_)));
    }
    SetWindowPos(form_->Handle, nullptr, 0, 0, 700, 400,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    logs_ = logs;
    pick(TForm1::FileOpen);
    ASSERT_TRUE(runMessagesUntil([this] { return editor().LineCount() > 5; }));
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 2), "\u2026CK_alpha\u2026");
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 5), "\u2026NK_beta\u2026");

    form_->show(SW_SHOWNOACTIVATE);
    // The mouse itself there too: Scintilla asks the system whether it has left.
    const auto moveTo = [this](int x, int y) {
        POINT at{x, y};
        ClientToScreen(form_->Testo.handle(), &at);
        SetCursorPos(at.x, at.y);
        SendMessageW(form_->Testo.handle(), WM_MOUSEMOVE, 0, MAKELPARAM(x, y));
    };
    const int y = editor().PointYFromPosition(editor().PositionFromLine(3)) + 2;
    moveTo(4, y);
    ASSERT_TRUE(runMessagesUntil([this] { return editor().CallTipActive(); }));
    // Gone once the mouse moves on.
    moveTo(300, y);
    EXPECT_TRUE(runMessagesUntil([this] { return !editor().CallTipActive(); }));
}

TEST_F(Form1Test, TheBusyCursorIsUpOnlyWhileTheLogsAreRead) {
    std::vector<bool> busy;
    form_->prompts.chooseLogs = [this, &busy]() -> std::optional<std::vector<std::string>> {
        busy.push_back(form_->busy());
        return std::vector<std::string>{ck_, (dir_.path() / "missing.log").string()};
    };
    form_->prompts.showError = [this, &busy](std::string_view) { busy.push_back(form_->busy()); };
    pick(TForm1::FileOpen);
    EXPECT_EQ(busy, (std::vector<bool>{false, false})) << "not in the dialog nor the error box";
    EXPECT_FALSE(form_->busy());
}

// A drop of `paths` as Windows hands it to the window.
HDROP dropOf(const std::vector<std::string>& paths) {
    std::wstring names;
    for (const std::string& path : paths) {
        names += widen(path);
        names += L'\0';
    }
    names += L'\0';
    const std::size_t size = sizeof(DROPFILES) + names.size() * sizeof(wchar_t);
    const HGLOBAL memory = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, size);
    auto* drop = static_cast<DROPFILES*>(GlobalLock(memory));
    drop->pFiles = sizeof(DROPFILES);
    drop->fWide = TRUE;
    std::memcpy(reinterpret_cast<char*>(drop) + sizeof(DROPFILES), names.data(),
                names.size() * sizeof(wchar_t));
    GlobalUnlock(memory);
    return static_cast<HDROP>(memory);
}

TEST_F(Form1Test, DroppedLogsAreOpenedInTheirOrder) {
    EXPECT_NE(GetWindowLongPtrW(form_->Handle, GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    form_->setOutput("earlier text\r\n");
    const std::string report(reportOf({replay_, ck_}));
    ASSERT_NE(report, reportOf({ck_, replay_}));
    SendMessageW(form_->Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({replay_, ck_})), 0);
    ASSERT_TRUE(runMessagesUntil([&] { return form_->outputBytes() == report; }));
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 2), "match42_replay_NK.log");
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 3), "match42_CK.log");

    // A log that cannot be read: the error box names it and the text is emptied.
    const std::string missing = (dir_.path() / "dropped_missing.log").string();
    SendMessageW(form_->Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({missing})), 0);
    ASSERT_TRUE(runMessagesUntil([&] { return !errors_.empty(); }));
    EXPECT_EQ(errors_, std::vector<std::string>{"File not found.\n\n" + missing});
    EXPECT_EQ(form_->outputBytes(), "");
}

TEST_F(Form1Test, LogsOnTheCommandLineAreOpenedAtStart) {
    wchar_t before[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, before);
    ASSERT_TRUE(SetCurrentDirectoryW(dir_.path().wstring().c_str()));
    const std::vector<std::string> logs =
        logsOnCommandLine({"ruk.exe", "--", "match42_CK.log", "match42_NK.log"});
    SetCurrentDirectoryW(before);
    EXPECT_EQ(logs, (std::vector<std::string>{ck_, nk_}));
    EXPECT_TRUE(logsOnCommandLine({"ruk.exe"}).empty());

    form_->openLater(logs);
    ASSERT_TRUE(runMessagesUntil([&] { return form_->outputBytes() == golden_; }));
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(ruk::testing::marginText(form_->form(), 3), "match42_NK.log");
}

// A log that never ends: a named pipe whose writer (this) keeps it open and writes nothing, as
// a program that logs as it plays does. Should the reading not stop, the pipe ends after twenty
// seconds (then the log is read to its end and the test fails instead of waiting for ever).
class EndlessPipe {
public:
    EndlessPipe()
        : name_(L"\\\\.\\pipe\\ruk-endless-" + std::to_wstring(GetCurrentProcessId()) + L"_NK"),
          pipe_(CreateNamedPipeW(name_.c_str(), PIPE_ACCESS_OUTBOUND, PIPE_TYPE_BYTE | PIPE_WAIT, 1,
                                 4096, 4096, 0, nullptr)),
          done_(CreateEventW(nullptr, TRUE, FALSE, nullptr)), guard_([this] {
              if (WaitForSingleObject(done_, 20000) == WAIT_TIMEOUT) {
                  DisconnectNamedPipe(pipe_);
              }
          }) {}
    ~EndlessPipe() {
        SetEvent(done_);
        guard_.join();
        CloseHandle(done_);
        if (pipe_ != INVALID_HANDLE_VALUE) {
            CloseHandle(pipe_);
        }
    }
    EndlessPipe(const EndlessPipe&) = delete;
    EndlessPipe& operator=(const EndlessPipe&) = delete;
    bool ok() const { return pipe_ != INVALID_HANDLE_VALUE; }
    std::string path() const { return narrow(name_); }

private:
    std::wstring name_;
    HANDLE pipe_;
    HANDLE done_;
    std::thread guard_;
};

// Runs `act` on this thread's messages every 10 ms, from whatever loop dispatches them (the
// window's wait for a reading), until it returns true.
class WhenDispatched {
public:
    explicit WhenDispatched(std::function<bool()> act) {
        current_ = std::move(act);
        timer_ = SetTimer(nullptr, 0, 10, &WhenDispatched::tick);
    }
    ~WhenDispatched() {
        KillTimer(nullptr, timer_);
        current_ = nullptr;
    }
    WhenDispatched(const WhenDispatched&) = delete;
    WhenDispatched& operator=(const WhenDispatched&) = delete;

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR timer, DWORD) {
        if (current_ && current_()) {
            current_ = nullptr;
            KillTimer(nullptr, timer);
        }
    }
    static inline std::function<bool()> current_;
    UINT_PTR timer_;
};

std::wstring dialogItemText(HWND box, int id) {
    return windowText(GetDlgItem(box, id));
}

// Logs read on a thread of their own: a log that never ends keeps the window going, and after a
// second the progress box names the log being read. Its Cancel stops the reading: the text stays
// empty, no box shows, and the window reads the next logs as before.
TEST_F(Form1Test, EndlessLogIsStoppedByTheProgressBoxsCancel) {
    EndlessPipe pipe;
    ASSERT_TRUE(pipe.ok());
    form_->setOutput("before\r\n");
    const ULONGLONG start = GetTickCount64();
    ULONGLONG shownAfter = 0;
    std::wstring said;
    bool busyMeanwhile = false;
    const WhenDispatched act([&] {
        const HWND box = form_->progressBox();
        if (box == nullptr || !IsWindowVisible(box)) {
            busyMeanwhile = busyMeanwhile || form_->busy();
            return false;
        }
        shownAfter = GetTickCount64() - start;
        said = windowText(box) + L"|" + dialogItemText(box, 100);
        SendMessageW(GetDlgItem(box, IDCANCEL), BM_CLICK, 0, 0);
        return true;
    });
    form_->openLogs({ck_, pipe.path()});
    EXPECT_GE(shownAfter, 1000u);
    EXPECT_EQ(narrow(said), "Reading logs|Reading ruk-endless-" +
                                std::to_string(GetCurrentProcessId()) + "_NK (2 of 2): 0 bytes");
    EXPECT_TRUE(busyMeanwhile);
    EXPECT_EQ(form_->outputBytes(), "");
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_->progressBox(), nullptr);
    form_->openLogs({ck_, nk_});
    EXPECT_EQ(form_->outputBytes(), golden_);
}

// Escape stops the reading at once; the keys and the menu's commands do nothing meanwhile.
TEST_F(Form1Test, EndlessLogIsStoppedByEscape) {
    EndlessPipe pipe;
    ASSERT_TRUE(pipe.ok());
    logs_ = std::vector<std::string>{ck_, nk_};
    const HWND testo = form_->Testo.handle();
    PostMessageW(testo, WM_CHAR, L'x', 0);
    PostMessageW(form_->Handle, WM_COMMAND, MAKEWPARAM(TForm1::FileOpen, 0), 0);
    PostMessageW(testo, WM_KEYDOWN, VK_ESCAPE, 0);
    const ULONGLONG start = GetTickCount64();
    form_->openLogs({pipe.path()});
    EXPECT_LT(GetTickCount64() - start, 1000u);
    EXPECT_EQ(form_->outputBytes(), "");
    EXPECT_TRUE(errors_.empty());
}

// Closing the window while it reads stops the reading; the window then closes and the program
// ends.
TEST_F(Form1Test, ClosingTheWindowWhileItReadsEndsTheProgram) {
    EndlessPipe pipe;
    ASSERT_TRUE(pipe.ok());
    PostMessageW(form_->Handle, WM_CLOSE, 0, 0);
    form_->openLogs({pipe.path()});
    EXPECT_NE(form_->Handle, nullptr) << "closed once the Open is over";
    // The thread's messages until WM_QUIT (which wine hands out whatever range is asked for).
    bool quit = false;
    for (int i = 0; i < 1000 && !quit; ++i) {
        MSG message;
        while (!quit && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            quit = message.message == WM_QUIT;
            DispatchMessageW(&message);
        }
        if (!quit) {
            Sleep(10);
        }
    }
    EXPECT_TRUE(quit) << "the message loop ends";
    EXPECT_EQ(form_->Handle, nullptr);
    EXPECT_TRUE(errors_.empty());
}

struct Selection {
    const char* name;
    std::wstring buffer;
    std::vector<std::wstring> paths;
};

void PrintTo(const Selection& c, std::ostream* out) {
    *out << c.name;
}

class ChosenPaths : public ::testing::TestWithParam<Selection> {};

TEST_P(ChosenPaths, AreFullPathsInTheDialogsOrder) {
    EXPECT_EQ(chosenPaths(GetParam().buffer), GetParam().paths);
}

INSTANTIATE_TEST_SUITE_P(
    Buffers, ChosenPaths,
    ::testing::Values(
        Selection{"OneFile", std::wstring(L"C:\\logs\\a_CK.log\0\0", 18), {L"C:\\logs\\a_CK.log"}},
        Selection{"FolderAndNames",
                  std::wstring(L"C:\\logs\0b.log\0a.log\0\0", 22),
                  {L"C:\\logs\\b.log", L"C:\\logs\\a.log"}},
        Selection{
            "Root", std::wstring(L"C:\\\0a.log\0b.log\0\0", 17), {L"C:\\a.log", L"C:\\b.log"}},
        Selection{"Nothing", std::wstring(L"\0\0", 2), {}}),
    [](const ::testing::TestParamInfo<Selection>& info) { return info.param.name; });

// The real message boxes, answered with keys as soon as they show. What the box showed is
// recorded for the test to check.
struct SeenBox {
    bool shown = false;
    std::wstring caption;
    std::wstring text;
    HICON icon = nullptr;
    UINT defaultButton = 0;
};

// What is done in a box: the text put in its field (when there is one), then the key pressed.
struct BoxStep {
    std::optional<std::wstring> typed;
    WPARAM key;
};

class BoxAnswer {
public:
    // Presses `key` in the next box of this thread once it shows (looked for every 10 ms). The
    // test fails after ten seconds without a box, or five with the box still open after the key.
    explicit BoxAnswer(WPARAM key) : BoxAnswer(std::vector<BoxStep>{{std::nullopt, key}}) {}
    // Takes `steps` in the next box, one every 10 ms while it stays open.
    explicit BoxAnswer(std::vector<BoxStep> steps) {
        steps_ = std::move(steps);
        step_ = 0;
        seen_ = SeenBox{};
        tries_ = 0;
        timer_ = SetTimer(nullptr, 0, 10, &BoxAnswer::tick);
    }
    ~BoxAnswer() { KillTimer(nullptr, timer_); }
    BoxAnswer(const BoxAnswer&) = delete;
    BoxAnswer& operator=(const BoxAnswer&) = delete;

    static const SeenBox& seen() { return seen_; }

private:
    static BOOL CALLBACK findBox(HWND window, LPARAM found) {
        wchar_t className[16] = {};
        GetClassNameW(window, className, 16);
        if (IsWindowVisible(window) && std::wstring_view(className) == L"#32770") {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }

    static BOOL CALLBACK readChild(HWND child, LPARAM) {
        wchar_t className[16] = {};
        GetClassNameW(child, className, 16);
        if (std::wstring_view(className) != L"Static") {
            return TRUE;
        }
        if ((GetWindowLongPtrW(child, GWL_STYLE) & SS_TYPEMASK) == SS_ICON) {
            seen_.icon = reinterpret_cast<HICON>(SendMessageW(child, STM_GETICON, 0, 0));
        } else {
            seen_.text += windowText(child);
        }
        return TRUE;
    }

    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD) {
        HWND box = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &findBox, reinterpret_cast<LPARAM>(&box));
        ++tries_;
        if (box == nullptr) {
            if (!seen_.shown && tries_ == 1000) {
                seen_.shown = true; // stop looking; the test sees no caption
                step_ = steps_.size();
                ADD_FAILURE() << "no box showed";
            }
            return;
        }
        if (step_ == steps_.size()) {
            // The last key was pressed: the box must have gone. If not, end it so that the test
            // ends.
            if (tries_ >= 500) {
                ADD_FAILURE() << "the box stayed open after the key";
                EndDialog(box, 0);
            }
            return;
        }
        if (!seen_.shown) {
            seen_.shown = true;
            seen_.caption = windowText(box);
            EnumChildWindows(box, &readChild, 0);
            for (const int id : {IDOK, IDYES, IDNO}) {
                const HWND button = GetDlgItem(box, id);
                if (button != nullptr &&
                    (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                    seen_.defaultButton = static_cast<UINT>(id);
                }
            }
        }
        tries_ = 0;
        const BoxStep& step = steps_[step_++];
        if (step.typed) {
            SetWindowTextW(FindWindowExW(box, nullptr, L"Edit", nullptr), step.typed->c_str());
        }
        // As the keyboard would deliver it: to the box's control that has the focus.
        HWND target = GetFocus();
        if (target == nullptr || (target != box && !IsChild(box, target))) {
            target = box;
        }
        PostMessageW(target, WM_KEYDOWN, step.key, 0);
        PostMessageW(target, WM_KEYUP, step.key, 0xC0000000);
    }

    static inline std::vector<BoxStep> steps_;
    static inline std::size_t step_ = 0;
    static inline SeenBox seen_;
    static inline int tries_ = 0;
    UINT_PTR timer_ = 0;
};

struct YesNoKey {
    const char* name;
    bool noFirst; // askNoYes rather than askYesNo
    WPARAM key;
    bool yes;
};

void PrintTo(const YesNoKey& c, std::ostream* out) {
    *out << c.name;
}

class QuestionBox : public ::testing::TestWithParam<YesNoKey> {};

TEST_P(QuestionBox, ReturnTakesTheDefaultAndEscapeIsNo) {
    const YesNoKey& c = GetParam();
    const BoxAnswer answer(c.key);
    const bool yes = (c.noFirst ? askNoYes : askYesNo)(nullptr, "Exit now?", "Confirm");
    const SeenBox& seen = BoxAnswer::seen();
    EXPECT_EQ(seen.caption, L"Confirm");
    EXPECT_EQ(seen.text, L"Exit now?");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_QUESTION)) << "the question icon";
    EXPECT_EQ(seen.defaultButton, static_cast<UINT>(c.noFirst ? IDNO : IDYES));
    EXPECT_EQ(yes, c.yes);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuestionBox,
                         ::testing::Values(YesNoKey{"YesNoReturn", false, VK_RETURN, true},
                                           YesNoKey{"YesNoEscape", false, VK_ESCAPE, false},
                                           YesNoKey{"NoYesReturn", true, VK_RETURN, false},
                                           YesNoKey{"NoYesEscape", true, VK_ESCAPE, false}),
                         [](const ::testing::TestParamInfo<YesNoKey>& info) {
                             return info.param.name;
                         });

struct NumberAsked {
    const char* name;
    std::vector<BoxStep> steps;
    std::optional<long long> number;
};

void PrintTo(const NumberAsked& c, std::ostream* out) {
    *out << c.name;
}

class NumberBox : public ::testing::TestWithParam<NumberAsked> {};

TEST_P(NumberBox, TakesANumberInItsRangeOnReturn) {
    const BoxAnswer answer(GetParam().steps);
    const std::optional<long long> number =
        askNumber(nullptr, "Game number:", "Go to game", 1, 12, 5);
    const SeenBox& seen = BoxAnswer::seen();
    EXPECT_EQ(seen.caption, L"Go to game");
    EXPECT_EQ(seen.text, L"Game number:");
    EXPECT_EQ(seen.defaultButton, static_cast<UINT>(IDOK));
    EXPECT_EQ(number, GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Answers, NumberBox,
    ::testing::Values(
        NumberAsked{"Return", {{L"7", VK_RETURN}}, 7},
        NumberAsked{"OfferedOnReturn", {{std::nullopt, VK_RETURN}}, 5},
        NumberAsked{"Escape", {{L"7", VK_ESCAPE}}, std::nullopt},
        // Out of range or empty: the box stays, to be typed over.
        NumberAsked{"AskedAgain", {{L"13", VK_RETURN}, {L"", VK_RETURN}, {L"12", VK_RETURN}}, 12},
        NumberAsked{
            "AskedAgainThenEscape", {{L"0", VK_RETURN}, {std::nullopt, VK_ESCAPE}}, std::nullopt}),
    [](const ::testing::TestParamInfo<NumberAsked>& info) { return info.param.name; });

struct NumberText {
    const char* name;
    const wchar_t* text;
    std::optional<long long> number;
};

void PrintTo(const NumberText& c, std::ostream* out) {
    *out << c.name;
}

class NumberInField : public ::testing::TestWithParam<NumberText> {};

TEST_P(NumberInField, IsDigitsInTheRange) {
    EXPECT_EQ(numberIn(GetParam().text, 1, 968065), GetParam().number);
}

INSTANTIATE_TEST_SUITE_P(
    Texts, NumberInField,
    ::testing::Values(
        NumberText{"First", L"1", 1}, NumberText{"Last", L"968065", 968065},
        NumberText{"BlanksAndALeadingZero", L" 042 ", 42}, NumberText{"Zero", L"0", std::nullopt},
        NumberText{"PastTheLast", L"968066", std::nullopt}, NumberText{"Empty", L"", std::nullopt},
        NumberText{"BlanksOnly", L"  ", std::nullopt}, NumberText{"Negative", L"-3", std::nullopt},
        NumberText{"TwoNumbers", L"4 2", std::nullopt},
        NumberText{"Exponent", L"1e3", std::nullopt},
        NumberText{"TooLongForANumber", L"99999999999999999999999", std::nullopt},
        NumberText{"FullWidthDigit", L"\uFF11", std::nullopt}),
    [](const ::testing::TestParamInfo<NumberText>& info) { return info.param.name; });

TEST(ErrorBox, HasTheStopIconAndTheCaptionRuk) {
    const BoxAnswer answer(VK_RETURN);
    showError(nullptr, "File not found.\n\nC:\\logs\\missing.log");
    const SeenBox& seen = BoxAnswer::seen();
    EXPECT_EQ(seen.caption, L"Ruk");
    EXPECT_EQ(seen.text, L"File not found.\n\nC:\\logs\\missing.log");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_HAND)) << "the stop icon";
    EXPECT_EQ(seen.defaultButton, static_cast<UINT>(IDOK));
}

} // namespace
} // namespace ruk::win32
