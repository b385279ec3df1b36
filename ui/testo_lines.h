// The lines of the text in the text area, read in place: what the marks judge after an edit and
// for the lines in view. No copy and no cache.
#pragma once

#include "report/blocks.h"
#include "ui/scintilla.h"

namespace ruk::ui {

// Why in place: Scintilla keeps its text in one buffer with a gap where the last edit was. A
// range that reaches from a line to the end of the text is made contiguous by moving the gap to
// the line's start (and not at all when it is not inside the range), and moving the gap to an
// earlier place never moves the bytes after it, so every line handed out stays where it is until
// the text changes. Reading the lines around an edit moves only the bytes between them and the
// edit.
class TestoLines final : public TextLines {
public:
    // The lines of `editor`'s text as it is now; valid until the text changes.
    explicit TestoLines(Editor& editor);

    std::size_t count() const override { return count_; }
    std::string_view line(std::size_t index) const override;

private:
    Editor& editor_;
    std::size_t count_;
    Scintilla::Position length_;
};

} // namespace ruk::ui
