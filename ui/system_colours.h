// The system's colours that the text area follows, as each window reads them from its toolkit
// (Win32's GetSysColor, Qt's palette): the text's own, a selection's, the face of the window's
// controls and its tips'. No GUI toolkit here.
#pragma once

#include "ui/scintilla.h"

namespace ruk::ui {

// A colour of Scintilla's (0xBBGGRR) from its red, green and blue.
constexpr Scintilla::Colour rgb(int red, int green, int blue) {
    return red | (green << 8) | (blue << 16);
}

struct SystemColours {
    Scintilla::Colour window = rgb(255, 255, 255); // behind the text
    Scintilla::Colour windowText = rgb(0, 0, 0);
    Scintilla::Colour highlight = rgb(0, 120, 215); // behind selected text
    Scintilla::Colour highlightText = rgb(255, 255, 255);
    Scintilla::Colour face = rgb(240, 240, 240); // of the window's controls: the margin
    Scintilla::Colour faceText = rgb(0, 0, 0);
    Scintilla::Colour tip = rgb(255, 255, 225); // tips
    Scintilla::Colour tipText = rgb(0, 0, 0);
    // The system says it is set to high contrast (where it can tell).
    bool highContrast = false;
};

// The contrast ratio of two colours, from 1 (the same) to 21 (black and white), as the Web
// Content Accessibility Guidelines define it on sRGB.
double contrast(Scintilla::Colour a, Scintilla::Colour b) noexcept;

// The colour of text on `back`: `wanted` when it stands out from `back` by at least 4.5:1 (what
// text needs to be read), otherwise black or white, whichever stands out more (at least 4.58:1
// on any background).
Scintilla::Colour readableOn(Scintilla::Colour back, Scintilla::Colour wanted) noexcept;

// `editor`'s text, its caret, selection and tips in `colours`: styles 0 to `lastStyle` and the
// default one (which fills the view beyond the lines' ends). Every tip's text stands out from its
// background by at least 4.5:1.
void setTextColours(Editor& editor, const SystemColours& colours, int lastStyle = 0);

} // namespace ruk::ui
