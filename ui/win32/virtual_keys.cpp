/*
 * A switch turns each key into its Windows code, which acceleratorOf joins with the modifier
 * flags.
 */
#include "ui/win32/virtual_keys.h"

namespace ruk::win32 {

WORD virtualKey(ui::Key key) {
    switch (key) {
    case ui::Key::f3:
        return VK_F3;
    case ui::Key::f5:
        return VK_F5;
    case ui::Key::f8:
        return VK_F8;
    case ui::Key::f10:
        return VK_F10;
    case ui::Key::f12:
        return VK_F12;
    // Letter codes are the capitals: 'f' is 0x66, the code of VK_NUMPAD6.
    case ui::Key::letterF:
        return 'F';
    case ui::Key::letterG:
        return 'G';
    }
    return 0;
}

ACCEL acceleratorOf(const ui::KeyBinding& binding, WORD command) {
    // Without FVIRTKEY the code would be read as a character: VK_F3 (0x72) as 'r'.
    BYTE flags = FVIRTKEY;
    flags |= binding.shift ? FSHIFT : 0;
    flags |= binding.control ? FCONTROL : 0;
    flags |= binding.alt ? FALT : 0;
    return ACCEL{flags, virtualKey(binding.key), command};
}

} // namespace ruk::win32
