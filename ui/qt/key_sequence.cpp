/*
 * Translates a toolkit-free key binding into the QKeySequence that a QAction takes as its
 * shortcut: the key through a switch, the modifiers flag by flag.
 */
#include "ui/qt/key_sequence.h"

namespace ruk {

QKeySequence keySequence(const ui::KeyBinding& binding) {
    int key = 0;
    switch (binding.key) {
    case ui::Key::f3:
        key = Qt::Key_F3;
        break;
    case ui::Key::f5:
        key = Qt::Key_F5;
        break;
    case ui::Key::letterG:
        key = Qt::Key_G;
        break;
    case ui::Key::f8:
        key = Qt::Key_F8;
        break;
    case ui::Key::f10:
        key = Qt::Key_F10;
        break;
    case ui::Key::f12:
        key = Qt::Key_F12;
        break;
    case ui::Key::letterF:
        key = Qt::Key_F;
        break;
    }
    // Each flag follows its own bool, so they combine freely: letterF with only control true gives
    // Ctrl+F.
    Qt::KeyboardModifiers modifiers;
    modifiers.setFlag(Qt::ShiftModifier, binding.shift);
    modifiers.setFlag(Qt::ControlModifier, binding.control);
    modifiers.setFlag(Qt::AltModifier, binding.alt);
    return QKeySequence(QKeyCombination(modifiers, static_cast<Qt::Key>(key)));
}

} // namespace ruk
