// The lines of the text in the text area, read in place: what the marks judge after an edit and
// for the lines in view. No copy and no cache.
#pragma once

#include "report/blocks.h"
#include "ui/scintilla.h"

namespace ruk::ui {

// Each line is read as the start of a range to the text's end, which moves the editor's gap only
// when it lies in that range, to the line's start: every line handed out stays where it is until
// the text changes, and reading the lines around an edit moves only the bytes between them and it.
// Why in place: a copy of the lines would be as big as the text.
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
