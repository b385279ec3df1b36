// A key of ui/keys.h as Qt names it, for the actions that the windows bind to it.
#pragma once

#include "ui/keys.h"

#include <QKeySequence>

namespace ruk {

QKeySequence keySequence(const ui::KeyBinding& binding);

} // namespace ruk
