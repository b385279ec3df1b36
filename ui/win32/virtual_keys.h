// The keys of ui/keys.h as Windows' key codes and accelerators.
#pragma once

#include "ui/keys.h"

#include <windows.h>

namespace ruk::win32 {

// The key code of a key of ui/keys.h.
WORD virtualKey(ui::Key key);
// The accelerator of `binding` that sends the command `command`.
ACCEL acceleratorOf(const ui::KeyBinding& binding, WORD command);

} // namespace ruk::win32
