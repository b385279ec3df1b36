// What a window's text area shows beside and over its lines, read through Scintilla's calls (the
// boxes) and what the window draws over them (the margin's texts, the marked lines, the marks
// after a line's end): the same reading for both windows' tests, to compare with
// tests/golden/*_marks.txt.
#pragma once

#include "ui/form.h"
#include "ui/scintilla.h"
#include "ui/testo_marks.h"

#include <algorithm>
#include <string>
#include <vector>

namespace ruk::testing {

inline ui::TestoMarks::Overlay overlayOf(ui::Form& form, std::size_t line) {
    return form.marks().overlayOf(static_cast<Scintilla::Line>(line));
}

inline std::string marginText(ui::Form& form, std::size_t line) {
    const std::string text = overlayOf(form, line).margin;
    const std::size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? std::string() : text.substr(start);
}

inline bool marked(ui::Form& form, std::size_t line) {
    return overlayOf(form, line).marked;
}

// The runs of `indicator` on a line, as "from-to" from the line's start, comma-separated.
inline std::string runs(ui::Form& form, std::size_t line, int indicator, bool startsOnly) {
    ui::Editor& editor = form.editor();
    const auto l = static_cast<Scintilla::Line>(line);
    const Scintilla::Position start = editor.PositionFromLine(l);
    const Scintilla::Position stop = editor.LineEndPosition(l);
    std::string text;
    for (Scintilla::Position at = start; at < stop;) {
        const Scintilla::Position end = std::min(stop, editor.IndicatorEnd(indicator, at));
        if (end <= at) {
            break;
        }
        if (editor.IndicatorValueAt(indicator, at) != 0) {
            text += (text.empty() ? "" : ",") + std::string(startsOnly ? "^" : "") +
                    std::to_string(at - start);
            if (!startsOnly) {
                text += "-" + std::to_string(end - start);
            }
        }
        at = end;
    }
    // Missing after the line's last move: marked after the line's end.
    if (startsOnly && overlayOf(form, line).missingAtEnd) {
        text += (text.empty() ? "^" : ",^") + std::to_string(stop - start);
    }
    return text;
}

// The boxed moves of a line, then where moves are missing: "4-5", "^5", "3-5,^7".
inline std::string box(ui::Form& form, std::size_t line) {
    const std::string boxes = runs(form, line, ui::TestoMarks::boxIndicator, false);
    const std::string gaps = runs(form, line, ui::TestoMarks::gapIndicator, true);
    return boxes + (boxes.empty() || gaps.empty() ? "" : ",") + gaps;
}

// Every line's margin text, mark and box, one line of text each, as the golden files hold them.
inline std::vector<std::string> shownMarks(ui::Form& form, std::size_t lines) {
    std::vector<std::string> shown;
    for (std::size_t line = 0; line < lines; ++line) {
        shown.push_back(marginText(form, line) + "|" + (marked(form, line) ? "marked" : "") + "|" +
                        box(form, line));
    }
    return shown;
}

// The lines of a golden marks file.
inline std::vector<std::string> goldenMarks(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) {
            end = text.size();
        }
        std::string line = text.substr(start, end - start);
        if (!line.empty() && line.back() == '\r') {
            line.pop_back();
        }
        if (!line.empty()) {
            lines.push_back(line);
        }
        start = end + 1;
    }
    return lines;
}

inline std::size_t caretLine(ui::Editor& editor) {
    return static_cast<std::size_t>(editor.LineFromPosition(editor.CurrentPos()));
}

// Puts the caret at byte `column` of `line`.
inline void putCaret(ui::Editor& editor, std::size_t line, std::size_t column) {
    editor.GotoPos(editor.PositionFromLine(static_cast<Scintilla::Line>(line)) +
                   static_cast<Scintilla::Position>(column));
}

} // namespace ruk::testing
