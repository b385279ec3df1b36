// The native window, created for real (hidden) and driven through its menu commands: its layout,
// Open, Save as and Quit with the file dialogs answered in the person's place, how Testo shows
// and saves the report's bytes, the marks of disagreeing games and their margin, F8, logs dropped
// on the window or named on its command line, and the real message boxes answered with keys.
#include "temp_dir.h"
#include "app/commands.h"
#include "app/report_marks.h"
#include "ui/win32/dpi.h"
#include "ui/win32/file_dialogs.h"
#include "ui/win32/form1.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/testo_lines.h"
#include "ui/win32/wide.h"

#include <windows.h>

#include <shellapi.h>
#include <shlobj.h>

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruk::win32 {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

using testing::readFile;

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
        const HWND testo = form_->Testo.handle();
        const LRESULT end = GetWindowTextLengthW(testo);
        SendMessageW(testo, EM_SETSEL, static_cast<WPARAM>(end), end);
        typeAtCaret(text);
    }

    // Types `text` into Testo where the caret is.
    void typeAtCaret(std::wstring_view text) const {
        for (const wchar_t c : text) {
            SendMessageW(form_->Testo.handle(), WM_CHAR, c, 0);
        }
    }

    TempDir dir_;
    std::string ck_;
    std::string nk_;
    std::string replay_;
    std::string golden_;
    std::unique_ptr<TForm1> form_;
    std::optional<std::vector<std::string>> logs_;
    std::optional<std::string> savePath_;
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

    // Testo: at 0, 8, 689 x 501, both scroll bars, editable, empty.
    const HWND testo = form_->Testo.handle();
    EXPECT_EQ(GetParent(testo), window);
    EXPECT_TRUE(sameRect(placeInParent(testo),
                         RECT{0, scaled(8, dpi), scaled(689, dpi), scaled(8 + 501, dpi)}));
    const LONG_PTR testoStyle = GetWindowLongPtrW(testo, GWL_STYLE);
    EXPECT_EQ(testoStyle & (WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | WS_TABSTOP),
              WS_HSCROLL | WS_VSCROLL | ES_MULTILINE | WS_TABSTOP);
    EXPECT_EQ(testoStyle & ES_READONLY, 0);
    EXPECT_EQ(GetWindowTextLengthW(testo), 0);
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
}

struct Placement {
    UINT dpi;
    SIZE client;
    RECT testo;
};

class TestoPlace : public ::testing::TestWithParam<Placement> {};

TEST_P(TestoPlace, KeepsItsDistancesToTheFourSides) {
    const Placement& p = GetParam();
    EXPECT_TRUE(sameRect(testoPlace(p.client, p.dpi), p.testo));
}

INSTANTIATE_TEST_SUITE_P(
    SizesAndDpi, TestoPlace,
    ::testing::Values(Placement{96, {698, 543}, {0, 8, 689, 509}},
                      Placement{96, {1000, 700}, {0, 8, 991, 666}},
                      Placement{144, {1047, 815}, {0, 12, 1033, 764}},
                      Placement{192, {1396, 1086}, {0, 16, 1378, 1018}},
                      // Smaller than its margins: empty, never turned inside out.
                      Placement{96, {5, 5}, {0, 8, 0, 8}}));

TEST_F(Form1Test, MenuIsFileWithOpenSaveAsAndQuitWithoutShortcuts) {
    ASSERT_EQ(GetMenu(form_->Handle), form_->MainMenu1);
    ASSERT_EQ(GetMenuItemCount(form_->MainMenu1), 1);
    EXPECT_EQ(GetSubMenu(form_->MainMenu1, 0), form_->FileMenu);
    wchar_t caption[64] = {};
    GetMenuStringW(form_->MainMenu1, 0, caption, 64, MF_BYPOSITION);
    EXPECT_STREQ(caption, L"File");

    ASSERT_EQ(GetMenuItemCount(form_->FileMenu), 3);
    const std::pair<UINT, const wchar_t*> items[] = {
        {TForm1::FileOpen, L"Open"}, {TForm1::Saveas1, L"Save as"}, {TForm1::Quit1, L"Quit"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(GetMenuItemID(form_->FileMenu, i), items[i].first);
        GetMenuStringW(form_->FileMenu, static_cast<UINT>(i), caption, 64, MF_BYPOSITION);
        EXPECT_STREQ(caption, items[i].second) << "no shortcut, no mnemonic";
    }
}

TEST_F(Form1Test, OpenShowsTheReportOfTheChosenLogs) {
    form_->setOutput("older text\r\n");
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_->outputBytes(), golden_);
    EXPECT_EQ(form_->Testo.shownText(), widen(golden_));
    EXPECT_EQ(form_->savedBytes(), golden_);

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
    std::wstring shown;
};

class TestoShows : public Form1Test, public ::testing::WithParamInterface<Shown> {};

TEST_P(TestoShows, TheReportAndSavesItBackByteForByte) {
    const Shown& c = GetParam();
    form_->setOutput(c.report);
    EXPECT_EQ(form_->Testo.shownText(), c.shown);
    EXPECT_EQ(form_->outputBytes(), c.report);
    EXPECT_EQ(form_->savedBytes(), c.report);
}

INSTANTIATE_TEST_SUITE_P(
    Bytes, TestoShows,
    ::testing::Values(
        Shown{"Ascii", "AS   QH   CK\r\n\r\nCPPT\r\n", L"AS   QH   CK\r\n\r\nCPPT\r\n"},
        Shown{"Utf8", "\xC3\xA9t\xC3\xA9 \xE6\x97\xA5\r\n", L"\u00E9t\u00E9 \u65E5\r\n"},
        // Not UTF-8: one character per byte.
        Shown{"Latin1", "\xE9t\xE9 \x80\xFF\r\n", L"\u00E9t\u00E9 \u0080\u00FF\r\n"},
        // The control holds no NUL: it stands as a symbol and is saved back as NUL.
        Shown{"Nul", std::string("5\0D   AS\r\nCK\r\n", 14), L"5\u2400D   AS\r\nCK\r\n"},
        Shown{"NulAndLatin1", std::string("\xE9\0\r\n", 4), L"\u00E9\u2400\r\n"},
        Shown{"Empty", "", L""}),
    [](const ::testing::TestParamInfo<Shown>& info) { return info.param.name; });

TEST_F(Form1Test, CharacterTypedIntoAnEightBitReportThatNoByteHoldsSavesUtf8) {
    form_->setOutput("\xE9\r\n");
    typeAtEnd(L"\u20AC");
    EXPECT_EQ(form_->savedBytes(), "\xC3\xA9\r\n\xE2\x82\xAC\r\n");
}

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

std::size_t caretLine(const TForm1& form) {
    DWORD start = 0;
    DWORD end = 0;
    SendMessageW(form.Testo.handle(), EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                 reinterpret_cast<LPARAM>(&end));
    return static_cast<std::size_t>(SendMessageW(form.Testo.handle(), EM_LINEFROMCHAR, start, 0));
}

// Selects from column `fromColumn` of line `fromLine` to column `toColumn` of line `toLine`.
void select(const TForm1& form, std::size_t fromLine, std::size_t fromColumn, std::size_t toLine,
            std::size_t toColumn) {
    const HWND testo = form.Testo.handle();
    const auto at = [testo](std::size_t line, std::size_t column) {
        return SendMessageW(testo, EM_LINEINDEX, line, 0) + static_cast<LRESULT>(column);
    };
    SendMessageW(testo, EM_SETSEL, static_cast<WPARAM>(at(fromLine, fromColumn)),
                 at(toLine, toColumn));
}

// One line's marks as text: "margin|marked|from-to".
std::string describe(const std::string& margin, bool marked, std::size_t from, std::size_t to) {
    std::string text = margin + "|" + (marked ? "marked" : "") + "|";
    if (from < to) {
        text += std::to_string(from) + "-" + std::to_string(to);
    }
    return text;
}

// What the window draws beside and over each of Testo's lines.
std::vector<std::string> shownMarks(const TForm1& form) {
    std::vector<std::string> lines;
    const auto count =
        static_cast<std::size_t>(SendMessageW(form.Testo.handle(), EM_GETLINECOUNT, 0, 0));
    for (std::size_t i = 0; i < count; ++i) {
        const TestoMarks::Shown shown = form.Marks.shown(i);
        lines.push_back(describe(shown.margin, shown.marked, shown.boxFrom, shown.boxTo));
    }
    return lines;
}

// The same for Testo's whole text judged afresh, as if it had just been opened (ASCII text).
std::vector<std::string> judgedAfresh(const TForm1& form) {
    const std::string text = narrow(form.Testo.shownText());
    const ShownLines lines(text, lineBreaks());
    ReportMarks marks;
    marks.judge(lines, std::vector<std::string>(form.Marks.marks().logNames().begin(),
                                                form.Marks.marks().logNames().end()));
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < lines.count(); ++i) {
        const ReportMarks::Line line = marks.line(lines, i);
        shown.push_back(describe(marks.marginText(line), line.disagrees, line.boxFrom, line.boxTo));
    }
    return shown;
}

// The report of three logs whose games all disagree somewhere, as the window shows it: each
// line's margin text, mark and frame, as the Qt window's tests expect them too.
std::vector<std::string> threeLogMarks() {
    std::vector<std::string> lines;
    std::string all =
        readFile(fs::path(RUK_SOURCE_DIR) / "tests" / "golden" / "match42_with_replay_marks.txt");
    for (std::size_t start = 0, end; (end = all.find('\n', start)) != std::string::npos;
         start = end + 1) {
        lines.push_back(all.substr(start, end - start));
    }
    return lines;
}

TEST_F(Form1Test, MarksAndMarginOfADisagreeingReport) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    ASSERT_TRUE(errors_.empty());
    EXPECT_EQ(shownMarks(*form_), threeLogMarks());

    // Room on the left for the widest name, and the text and what Save as writes untouched.
    const LRESULT margins = SendMessageW(form_->Testo.handle(), EM_GETMARGINS, 0, 0);
    EXPECT_EQ(LOWORD(margins), form_->Marks.marginWidth());
    EXPECT_GT(form_->Marks.marginWidth(), 0);
    const std::string report = reportOf({ck_, nk_, replay_});
    EXPECT_EQ(form_->outputBytes(), report);
    savePath_ = (dir_.path() / "marked.txt").string();
    pick(TForm1::Saveas1);
    EXPECT_EQ(readFile(*savePath_), report);
    EXPECT_EQ(GetMenuItemCount(form_->FileMenu), 3);

    // Text that is no report has neither marks nor margin.
    form_->setOutput("kept\r\n");
    EXPECT_EQ(form_->Marks.marginWidth(), 0);
    EXPECT_EQ(shownMarks(*form_), (std::vector<std::string>{"||", "||"}));
}

TEST_F(Form1Test, MarksArePaintedBesideAndOverTheText) {
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    form_->show(SW_SHOWNOACTIVATE);
    const HWND testo = form_->Testo.handle();
    RECT format{};
    SendMessageW(testo, EM_GETRECT, 0, reinterpret_cast<LPARAM>(&format));
    const LRESULT fourth =
        SendMessageW(testo, EM_POSFROMCHAR, SendMessageW(testo, EM_LINEINDEX, 2, 0) + 4, 0);
    const int lineHeight =
        HIWORD(SendMessageW(testo, EM_POSFROMCHAR, SendMessageW(testo, EM_LINEINDEX, 1, 0), 0)) -
        HIWORD(SendMessageW(testo, EM_POSFROMCHAR, 0, 0));
    ASSERT_GT(lineHeight, 0);
    const auto middleOf = [&](std::size_t line) {
        return format.top + static_cast<int>(line) * lineHeight + lineHeight / 2;
    };
    struct Pixel {
        const char* what;
        int x;
        int y;
        COLORREF colour;
    };
    const Pixel pixels[] = {
        {"the margin beside a deal line", 1, middleOf(0), TestoMarks::marginColour},
        {"the margin beside a marked line", 1, middleOf(2), TestoMarks::lineColour},
        {"a marked line after its text", format.right - 2, middleOf(2), TestoMarks::lineColour},
        {"an unmarked line after its text", format.right - 2, middleOf(0),
         GetSysColor(COLOR_WINDOW)},
        {"the frame's left side", static_cast<short>(LOWORD(fourth)), middleOf(2),
         TestoMarks::frameColour},
    };
    const HDC dc = GetDC(testo);
    for (const Pixel& pixel : pixels) {
        EXPECT_TRUE(runMessagesUntil([&] {
            return GetPixel(dc, pixel.x, pixel.y) == pixel.colour;
        })) << pixel.what
            << ": " << std::hex << GetPixel(dc, pixel.x, pixel.y);
    }
    ReleaseDC(testo, dc);
}

// An edit of the person's, as the keyboard or the clipboard makes it: the selection, then the
// characters typed, then a message (a key, undo), then a text put in place of the selection.
struct Edit {
    const char* name;
    std::size_t fromLine, fromColumn, toLine, toColumn;
    std::wstring typed;
    UINT message = 0;
    WPARAM wParam = 0;
    std::wstring replacement = {};
};

class MarksFollow : public Form1Test, public ::testing::WithParamInterface<Edit> {};

TEST_P(MarksFollow, EachEditAsAFreshJudgementWould) {
    const Edit& edit = GetParam();
    logs_ = std::vector<std::string>{ck_, nk_, replay_};
    pick(TForm1::FileOpen);
    const HWND testo = form_->Testo.handle();
    select(*form_, edit.fromLine, edit.fromColumn, edit.toLine, edit.toColumn);
    for (const wchar_t c : edit.typed) {
        SendMessageW(testo, WM_CHAR, c, 0);
    }
    if (edit.message != 0) {
        SendMessageW(testo, edit.message, edit.wParam, 0);
    }
    if (!edit.replacement.empty()) {
        SendMessageW(testo, EM_REPLACESEL, TRUE,
                     reinterpret_cast<LPARAM>(edit.replacement.c_str()));
    }
    if (edit.message == WM_UNDO) {
        ASSERT_EQ(form_->outputBytes(), reportOf({ck_, nk_, replay_}))
            << "not all taken back";
    } else {
        ASSERT_NE(form_->outputBytes(), reportOf({ck_, nk_, replay_}))
            << "nothing edited";
    }
    EXPECT_EQ(shownMarks(*form_), judgedAfresh(*form_));
}

INSTANTIATE_TEST_SUITE_P(
    Edits, MarksFollow,
    ::testing::Values(
        Edit{"LetterAtTheEndOfAMoveLine", 9, 6, 9, 6, L"P"},
        Edit{"LetterThatMakesTheLinesAgree", 10, 5, 10, 5, L"C"},
        Edit{"BackspaceJoiningTwoMoveLines", 3, 0, 3, 0, L"\b"},
        Edit{"BackspaceInADealLine", 6, 3, 6, 3, L"\b"},
        Edit{"ReturnInAMoveLine", 8, 3, 8, 3, L"\r"},
        Edit{"ReturnInTheEmptyLineAfterAGame", 5, 0, 5, 0, L"\r"},
        Edit{"DeleteJoiningADealLineWithTheNext", 0, 33, 0, 33, L"", WM_KEYDOWN, VK_DELETE},
        Edit{"SelectionOverTwoGamesTypedOver", 3, 2, 9, 1, L"X"},
        Edit{"SelectionOverTwoGamesCleared", 2, 0, 8, 0, L"", WM_CLEAR},
        Edit{"TypedLinesTakenBack", 7, 0, 7, 0, L"QQ\rRR\r", WM_UNDO},
        Edit{"AGamePastedIn", 6, 0, 6, 0, L"", 0, 0, L"a   b\r\n\r\nU\r\nU\r\nT\r\n\r\n"},
        Edit{"EverythingDeleted", 0, 0, 18, 0, L"\b"}),
    [](const ::testing::TestParamInfo<Edit>& info) { return info.param.name; });

TEST_F(Form1Test, MarksFollowTypingAndTakingBack) {
    logs_ = std::vector<std::string>{ck_, nk_};
    pick(TForm1::FileOpen);
    std::vector<std::string> marks = shownMarks(*form_);
    ASSERT_EQ(marks[2], "match42_CK.log||");
    ASSERT_EQ(marks[5], "2||");

    // A move typed at the end of the first game's first line: that game disagrees.
    select(*form_, 2, 10, 2, 10);
    typeAtCaret(L"P");
    marks = shownMarks(*form_);
    EXPECT_EQ(marks[2], "match42_CK.log|marked|10-11");
    EXPECT_EQ(marks[3], "match42_NK.log|marked|");
    EXPECT_EQ(marks[7], "match42_CK.log||");

    // Taken back: it agrees again.
    typeAtCaret(L"\b");
    EXPECT_EQ(shownMarks(*form_)[2], "match42_CK.log||");

    // A line break in a move line: the first game is a game no more, the second is now 1.
    typeAtCaret(L"\r");
    marks = shownMarks(*form_);
    EXPECT_EQ(marks[0], "||");
    EXPECT_EQ(marks[2], "||");
    EXPECT_EQ(marks[6], "1||");
    std::string broken = golden_;
    broken.insert(broken.find("CPPTTTUNCK") + 10, "\r\n");
    EXPECT_EQ(form_->outputBytes(), broken);
}

// Presses `key` (with Shift when `shift`) in Testo as the message loop would see it.
bool pressInTesto(const TForm1& form, WPARAM key, bool shift) {
    BYTE keys[256] = {};
    GetKeyboardState(keys);
    keys[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(keys);
    MSG message{form.Testo.handle(), WM_KEYDOWN, key, 1, GetTickCount(), {}};
    const bool taken = form.translateAccelerator(message);
    keys[VK_SHIFT] = 0;
    SetKeyboardState(keys);
    return taken;
}

TEST_F(Form1Test, F8GoesToTheNextAndPreviousDisagreement) {
    // Four games; the second and the fourth disagree.
    const std::string report = "a   b\r\n\r\nCKP\r\nCKP\r\n\r\n"
                               "c   d\r\n\r\nCKP\r\nNKP\r\n\r\n"
                               "e   f\r\n\r\nU\r\nU\r\n\r\n"
                               "g   h\r\n\r\nT\r\nTT\r\n\r\n";
    form_->setOutput(report, {"one.log", "two.log"});
    EXPECT_EQ(caretLine(*form_), 0u);
    const std::pair<bool, std::size_t> steps[] = {
        {false, 5}, {false, 15}, {false, 5}, // round to the first
        {true, 15},                          // and back to the last
        {true, 5},
    };
    for (const auto& [shift, line] : steps) {
        EXPECT_TRUE(pressInTesto(*form_, VK_F8, shift));
        EXPECT_EQ(caretLine(*form_), line) << (shift ? "Shift+F8" : "F8");
    }
    // From a move line, Shift+F8 goes to the game before its own.
    select(*form_, 17, 0, 17, 0);
    EXPECT_TRUE(pressInTesto(*form_, VK_F8, true));
    EXPECT_EQ(caretLine(*form_), 5u);
    EXPECT_FALSE(pressInTesto(*form_, VK_F7, false)) << "no other key is the window's";
    EXPECT_EQ(form_->outputBytes(), report);
    EXPECT_EQ(GetMenuItemCount(form_->FileMenu), 3);

    // No game disagrees: F8 stays.
    form_->setOutput(golden_, {"match42_CK.log", "match42_NK.log"});
    select(*form_, 7, 0, 7, 0);
    EXPECT_TRUE(pressInTesto(*form_, VK_F8, false));
    EXPECT_EQ(caretLine(*form_), 7u);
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
    const std::string report = reportOf({replay_, ck_});
    ASSERT_NE(report, reportOf({ck_, replay_}));
    SendMessageW(form_->Handle, WM_DROPFILES, reinterpret_cast<WPARAM>(dropOf({replay_, ck_})), 0);
    ASSERT_TRUE(runMessagesUntil([&] { return form_->outputBytes() == report; }));
    EXPECT_EQ(form_->Marks.shown(2).margin, "match42_replay_NK.log");
    EXPECT_EQ(form_->Marks.shown(3).margin, "match42_CK.log");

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
        logsOnCommandLine({"ruk.exe", "match42_CK.log", "sub\\..\\match42_NK.log"});
    SetCurrentDirectoryW(before);
    EXPECT_EQ(logs, (std::vector<std::string>{ck_, nk_}));
    EXPECT_TRUE(logsOnCommandLine({"ruk.exe"}).empty());

    form_->openLater(logs);
    ASSERT_TRUE(runMessagesUntil([&] { return form_->outputBytes() == golden_; }));
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(form_->Marks.shown(3).margin, "match42_NK.log");
}

struct Selection {
    const char* name;
    std::wstring buffer;
    std::vector<std::wstring> paths;
};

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

class BoxAnswer {
public:
    // Presses `key` in the next message box of this thread once it shows (looked for every 10 ms).
    // The test fails after ten seconds without a box, or five with the box still open after the
    // key.
    explicit BoxAnswer(WPARAM key) {
        key_ = key;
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
        if (seen_.shown) {
            // The key was pressed: the box must have gone. If not, end it so that the test ends.
            if (box != nullptr && tries_ >= 500) {
                ADD_FAILURE() << "the box stayed open after the key";
                EndDialog(box, 0);
            }
            return;
        }
        if (box == nullptr) {
            if (tries_ == 1000) {
                seen_.shown = true; // stop looking; the test sees no caption
                ADD_FAILURE() << "no message box showed";
            }
            return;
        }
        seen_.shown = true;
        tries_ = 0;
        seen_.caption = windowText(box);
        EnumChildWindows(box, &readChild, 0);
        for (const int id : {IDOK, IDYES, IDNO}) {
            const HWND button = GetDlgItem(box, id);
            if (button != nullptr &&
                (GetWindowLongPtrW(button, GWL_STYLE) & BS_TYPEMASK) == BS_DEFPUSHBUTTON) {
                seen_.defaultButton = static_cast<UINT>(id);
            }
        }
        // As the keyboard would deliver it: to the box's control that has the focus.
        HWND target = GetFocus();
        if (target == nullptr || (target != box && !IsChild(box, target))) {
            target = box;
        }
        PostMessageW(target, WM_KEYDOWN, key_, 0);
        PostMessageW(target, WM_KEYUP, key_, 0xC0000000);
    }

    static inline WPARAM key_ = 0;
    static inline SeenBox seen_;
    static inline int tries_ = 0;
    UINT_PTR timer_ = 0;
};

struct YesNoKey {
    const char* name;
    WPARAM key;
    bool yes;
};

class QuitBox : public ::testing::TestWithParam<YesNoKey> {};

TEST_P(QuitBox, YesIsTheDefaultAndEscapeIsNo) {
    const BoxAnswer answer(GetParam().key);
    const bool yes = askYesNo(nullptr, commands::quitQuestion, commands::quitBoxCaption);
    const SeenBox& seen = BoxAnswer::seen();
    EXPECT_EQ(seen.caption, L"Confirm");
    EXPECT_EQ(seen.text, L"Exit now?");
    EXPECT_EQ(seen.icon, LoadIconW(nullptr, IDI_QUESTION)) << "the question icon";
    EXPECT_EQ(seen.defaultButton, static_cast<UINT>(IDYES));
    EXPECT_EQ(yes, GetParam().yes);
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitBox,
                         ::testing::Values(YesNoKey{"Return", VK_RETURN, true},
                                           YesNoKey{"Escape", VK_ESCAPE, false}),
                         [](const ::testing::TestParamInfo<YesNoKey>& info) {
                             return info.param.name;
                         });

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
