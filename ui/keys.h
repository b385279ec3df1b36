// Every key of the windows beyond what the text area does itself, in one table: each window
// binds these to its own key codes. The menu's items have no keys.
#pragma once

#include <array>

namespace ruk::ui {

enum class Key { f8, f10, letterF };

enum class Command {
    nextDisagreement,     // the deal line of the next game whose logs disagree
    previousDisagreement, // and of the previous one
    openFileMenu,         // the menu "File" opened from the keyboard
};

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
    // Windows opens its menus with F10 and with Alt and the caption's first letter on its own;
    // the Qt window binds both.
    KeyBinding{Key::f10, false, false, false, Command::openFileMenu},
    KeyBinding{Key::letterF, false, false, true, Command::openFileMenu},
};

} // namespace ruk::ui
