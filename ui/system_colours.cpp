/*
 * Measures how well colours stand out from each other and applies the system's colours to the
 * editor. Only the tips' text is checked and replaced if need be; the other pairs are set as
 * given.
 */
#include "ui/system_colours.h"

#include <algorithm>
#include <cmath>

namespace ruk::ui {

namespace {

// The relative luminance of an sRGB colour, from 0 (black) to 1 (white).
double luminance(Scintilla::Colour colour) noexcept {
    // Red is in the lowest byte, so shifts 0, 8 and 16 give red, green and blue. Each is made
    // linear before weighting, and the weights add up to 1.
    const auto channel = [colour](int shift) {
        const double c = ((colour >> shift) & 0xFF) / 255.0;
        return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(0) + 0.7152 * channel(8) + 0.0722 * channel(16);
}

} // namespace

double contrast(Scintilla::Colour a, Scintilla::Colour b) noexcept {
    const double la = luminance(a);
    const double lb = luminance(b);
    // The order of the arguments does not matter. The 0.05 also avoids division by zero: black and
    // white give 1.05 / 0.05 = 21.
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

Scintilla::Colour readableOn(Scintilla::Colour back, Scintilla::Colour wanted) noexcept {
    if (contrast(back, wanted) >= 4.5) {
        return wanted;
    }
    const Scintilla::Colour black = rgb(0, 0, 0);
    const Scintilla::Colour white = rgb(255, 255, 255);
    // On rgb(128, 128, 128) black gives about 5.3 and white about 3.9, so black is chosen.
    return contrast(back, black) >= contrast(back, white) ? black : white;
}

void setTextColours(Editor& editor, const SystemColours& colours, int lastStyle) {
    using namespace Scintilla;
    const auto paint = [&](int style) {
        editor.StyleSetBack(style, colours.window);
        editor.StyleSetFore(style, colours.windowText);
    };
    for (int style = 0; style <= lastStyle; ++style) {
        paint(style);
    }
    paint(defaultStyle);
    // Element colours carry alpha in their top byte, which rgb() leaves at 0: the caret would be
    // transparent without this.
    constexpr Colour opaque = static_cast<Colour>(0xFF000000U);
    editor.SetElementColour(Element::Caret, colours.windowText | opaque);
    editor.SetSelBack(true, colours.highlight);
    editor.SetSelFore(true, colours.highlightText);
    const Colour tipText = readableOn(colours.tip, colours.tipText);
    editor.StyleSetBack(callTipStyle, colours.tip);
    editor.StyleSetFore(callTipStyle, tipText);
    editor.CallTipSetForeHlt(tipText);
}

} // namespace ruk::ui
