// The system's colours as Qt's palette gives them, for the text areas (ui/system_colours.h).
#pragma once

#include "ui/system_colours.h"

#include <QPalette>

namespace ruk {

ui::SystemColours coloursOf(const QPalette& palette);

} // namespace ruk
