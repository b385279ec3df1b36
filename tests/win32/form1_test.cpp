// The native window, created for real (hidden) and driven through its menu commands: its layout,
// Open, Save as and Quit with the file dialogs answered in the person's place, how Testo shows
// and saves the report's bytes, and the real message boxes answered with keys.
#include "temp_dir.h"
#include "ui/commands.h"
#include "ui/win32/dpi.h"
#include "ui/win32/file_dialogs.h"
#include "ui/win32/form1.h"
#include "ui/win32/message_boxes.h"
#include "ui/win32/wide.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

namespace ruk::win32 {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

std::string readBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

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
        ck_ = dir_.write("match42_CK.log", readBytes(examples / "match42_CK.log"));
        nk_ = dir_.write("match42_NK.log", readBytes(examples / "match42_NK.log"));
        golden_ = readBytes(fs::path(RUK_SOURCE_DIR) / "tests" / "golden" / "match42.txt");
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
        for (const wchar_t c : text) {
            SendMessageW(testo, WM_CHAR, c, 0);
        }
    }

    TempDir dir_;
    std::string ck_;
    std::string nk_;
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
    EXPECT_EQ(readBytes(saved), golden_) << "byte for byte as ruk-report writes it";

    // Text typed at the end (Return starts a new line) is saved with CR LF after every line.
    typeAtEnd(L"typed\rmore");
    pick(TForm1::Saveas1);
    EXPECT_EQ(readBytes(saved), golden_ + "typed\r\nmore\r\n");

    form_->setOutput("");
    pick(TForm1::Saveas1);
    EXPECT_TRUE(fs::exists(saved));
    EXPECT_EQ(readBytes(saved), "") << "an empty text gives an empty file";
}

TEST_F(Form1Test, CancelledSaveAsWritesNothing) {
    form_->setOutput("text\r\n");
    savePath_.reset();
    pick(TForm1::Saveas1);
    EXPECT_TRUE(errors_.empty());
    EXPECT_EQ(std::distance(fs::directory_iterator(dir_.path()), fs::directory_iterator()), 2)
        << "only the two logs";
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
