/*
 * Points the typed Scintilla calls at one editor and copies single lines out of it, without their
 * line ends.
 */
#include "ui/scintilla.h"

namespace ruk::ui {

void connect(Editor& editor, std::intptr_t statusFunction, std::intptr_t pointer) noexcept {
    editor.SetFnPtr(reinterpret_cast<Scintilla::FunctionDirect>(statusFunction), pointer);
}

std::string lineText(Editor& editor, std::size_t line) {
    const auto l = static_cast<Scintilla::Line>(line);
    return editor.StringOfRange(
        Scintilla::Span(editor.PositionFromLine(l), editor.LineEndPosition(l)));
}

} // namespace ruk::ui
