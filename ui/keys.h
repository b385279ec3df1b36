// Every key of the windows beyond what the text area does itself, in one table: each window
// binds these to its own key codes. The menu's items have no shortcuts; their access keys (Alt+F,
// then O, S or Q) are the menu's own.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace ruk::ui {

enum class Key { f3, f5, f8, f10, f12, letterF, letterG };

enum class Command {
    nextDisagreement,     // the deal line of the next game whose logs disagree
    previousDisagreement, // and of the previous one
    openFileMenu,         // the menu "File" opened from the keyboard
    find,                 // the find box
    findNext,             // the text last looked for, again, down the report
    findPrevious,         // and up it
    goToGame,             // asks for a game's number and goes to its deal line
    reload,               // reads the logs of the last Open again
    showRecords,          // the window "Records of game N" for the game at the caret
};

// A caption of the menu with its first letter as its access key, marked as both toolkits mark
// it ("&Open"); the marker is no part of the caption as it is shown and read.
inline std::string withAccessKey(std::string_view caption) {
    // Appended, not "&" + caption: mingw-w64's GCC 12 at -O3 takes that for an overlapping copy.
    std::string marked(1, '&');
    marked += caption;
    return marked;
}

struct KeyBinding {
    Key key;
    bool shift = false;
    bool control = false;
    bool alt = false;
    Command command;
};

inline constexpr std::array keyBindings{
    KeyBinding{Key::f8, false, false, false, Command::nextDisagreement},
    KeyBinding{Key::f8, true, false, false, Command::previousDisagreement},
    // Windows opens its menus with F10 on its own; the Qt window binds it.
    KeyBinding{Key::f10, false, false, false, Command::openFileMenu},
    KeyBinding{Key::letterF, false, true, false, Command::find},
    KeyBinding{Key::f3, false, false, false, Command::findNext},
    KeyBinding{Key::f3, true, false, false, Command::findPrevious},
    KeyBinding{Key::letterG, false, true, false, Command::goToGame},
    KeyBinding{Key::f5, false, false, false, Command::reload},
    KeyBinding{Key::f12, false, false, false, Command::showRecords},
};

} // namespace ruk::ui
