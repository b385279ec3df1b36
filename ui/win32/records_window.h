// The window "Records of game N" on Windows' own API: a window owned by the main window and not
// modal, one for the window, shown again with each game's records (ui/records_view.h shows them in
// its Scintilla editor). Ctrl+F opens its own find box, F3 and Shift+F3 find again, Escape and
// closing it hide it until the next F12.
#pragma once

#include "ui/records_view.h"
#include "ui/win32/find_box.h"
#include "ui/win32/testo.h"

#include <windows.h>

#include <functional>
#include <memory>

namespace ruk::win32 {

class RecordsWindow {
public:
    static constexpr const wchar_t* className = L"TRecordsWindow";

    // Runs a command of the window as the main window runs its own (ui::Form::run).
    using Runner = std::function<void(const std::function<void()>&)>;

    // Makes the window, hidden, owned by `owner`; its text in `font`, the report's. Throws
    // std::system_error when Windows cannot make it, std::bad_alloc, Scintilla::Failure.
    RecordsWindow(HWND owner, const ui::TestoFont& font, Runner run);
    // Destroys the window if it is still there (its owner's end destroys it first).
    ~RecordsWindow();
    RecordsWindow(const RecordsWindow&) = delete;
    RecordsWindow& operator=(const RecordsWindow&) = delete;

    // Shows `records` in place of those shown, the window shown (the first time beside its
    // owner, sized for its screen) and brought to the front, the keyboard in its text.
    void showRecords(ui::RecordsText records);

    // For the message loop, for messages to this window, its text or its find box (holds):
    // its keys, and then the find box's keys; true when taken.
    bool holds(HWND window) const noexcept;
    bool translateAccelerator(MSG& message) const;
    bool isDialogMessage(MSG& message) const;

    HWND Handle = nullptr;
    TextArea Text;
    HWND findBox() const noexcept { return findBox_.handle(); }
    ui::RecordsView& view() noexcept { return *view_; }

    // The window's command ids: its keys, in the order of ui/keys.h from this id on, and Escape.
    static constexpr UINT firstKeyCommand = 100;
    static constexpr UINT escapeCommand = 99;

private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);
    void layOut();
    void placeBesideOwner();

    HWND owner_;
    Runner run_;
    HACCEL accelerators_ = nullptr;
    bool placed_ = false;
    ui::Editor editor_;
    std::unique_ptr<ui::RecordsView> view_;
    FindBox findBox_;
};

} // namespace ruk::win32
