/*
 * Hands out an editor's lines as views into its own buffer, with the line count and text length
 * read once at construction.
 */
#include "ui/testo_lines.h"

namespace ruk::ui {

TestoLines::TestoLines(Editor& editor)
    : editor_(editor), count_(static_cast<std::size_t>(editor.LineCount())),
      length_(editor.Length()) {}

std::string_view TestoLines::line(std::size_t index) const {
    const auto l = static_cast<Scintilla::Line>(index);
    const Scintilla::Position start = editor_.PositionFromLine(l);
    const Scintilla::Position end = editor_.LineEndPosition(l);
    // An empty line needs no pointer, so the buffer is not touched for it.
    if (end <= start) {
        return {};
    }
    const auto* bytes = static_cast<const char*>(editor_.RangePointer(start, length_ - start));
    return {bytes, static_cast<std::size_t>(end - start)};
}

} // namespace ruk::ui
