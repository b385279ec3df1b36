#include "ui/records_view.h"

#include "ui/testo_marks.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace ruk::ui {

namespace {

using namespace Scintilla;

constexpr int marginPadding = 8; // pixels beside the widest line number

} // namespace

RecordsView::RecordsView(Editor& editor, const TestoFont& font) : editor_(editor) {
    editor_.SetCodePage(CpUtf8);
    editor_.SetEOLMode(EndOfLine::CrLf);
    editor_.SetWrapMode(Wrap::None);
    editor_.StyleSetFont(defaultStyle, font.family.c_str());
    editor_.StyleSetSizeFractional(defaultStyle, static_cast<int>(std::lround(font.points * 100)));
    editor_.StyleClearAll();
    editor_.StyleSetBold(headingStyle, true);
    editor_.StyleSetItalic(noteStyle, true);
    editor_.SetHScrollBar(true);
    editor_.SetVScrollBar(true);
    editor_.SetScrollWidth(1);
    editor_.SetScrollWidthTracking(true);
    for (int margin = 0, margins = editor_.Margins(); margin < margins; ++margin) {
        editor_.SetMarginMaskN(margin, 0);
        editor_.SetMarginWidthN(margin, 0);
    }
    // The line numbers against the text, a blank's width from it.
    editor_.SetMarginTypeN(numberMargin, MarginType::RText);
    // Each line's number in the margin's style, with no style set line by line.
    editor_.MarginSetStyleOffset(marginStyle);
    editor_.SetMarginLeft(editor_.TextWidth(defaultStyle, " "));
    editor_.IndicSetStyle(boxIndicator, IndicatorStyle::Box);
    editor_.IndicSetOutlineAlpha(boxIndicator, Alpha::Opaque);
    editor_.SetIndicatorCurrent(boxIndicator);
    editor_.SetIndicatorValue(1);
    editor_.CallTipUseStyle(0);
    // Nothing follows its edits: no notification of them.
    editor_.SetModEventMask(ModificationFlags::None);
    editor_.SetCommandEvents(false);
    // Read-only: of Scintilla's own menu, Copy and Select All.
    editor_.SetReadOnly(true);
    setColours(SystemColours{});
}

void RecordsView::setColours(const SystemColours& colours) {
    setTextColours(editor_, colours, noteStyle);
    editor_.StyleSetBack(marginStyle, colours.face);
    editor_.StyleSetFore(marginStyle, readableOn(colours.face, colours.faceText));
    editor_.SetMarginBackN(numberMargin, colours.face);
    editor_.IndicSetFore(boxIndicator, TestoMarks::coloursFor(colours).mark);
}

void RecordsView::show(RecordsText text) {
    text_ = std::move(text);
    editor_.CallTipCancel();
    editor_.SetReadOnly(false);
    editor_.ClearAll();
    editor_.MarginTextClearAll();
    editor_.AppendText(static_cast<Position>(text_.text.size()), text_.text.data());
    editor_.EmptyUndoBuffer();
    editor_.SetSavePoint();
    // The styles of the whole text in one call, then each record's number and box.
    std::string styles(text_.text.size(), '\0');
    for (std::size_t i = 0; i < text_.lines.size(); ++i) {
        const RecordsText::Kind kind = text_.lines[i].kind;
        if (kind == RecordsText::Kind::heading || kind == RecordsText::Kind::note) {
            const auto l = static_cast<Line>(i);
            const auto start = static_cast<std::size_t>(editor_.PositionFromLine(l));
            const auto end = static_cast<std::size_t>(editor_.LineEndPosition(l));
            std::fill(
                styles.begin() + static_cast<std::ptrdiff_t>(start),
                styles.begin() + static_cast<std::ptrdiff_t>(end),
                static_cast<char>(kind == RecordsText::Kind::heading ? headingStyle : noteStyle));
        }
    }
    editor_.StartStyling(0, 0);
    editor_.SetStylingEx(static_cast<Position>(styles.size()), styles.data());
    // The whole margin redrawn once: then no line's number asks for a redraw of its own (the
    // editor drops those while it waits to paint), each a call to the system under wine.
    editor_.MarkerSetBack(0, 0);
    editor_.SetIndicatorCurrent(boxIndicator);
    for (std::size_t i = 0; i < text_.lines.size(); ++i) {
        const RecordsText::Line& line = text_.lines[i];
        if (line.kind != RecordsText::Kind::record) {
            continue;
        }
        const auto l = static_cast<Line>(i);
        editor_.MarginSetText(l, text_.marginText(i).c_str());
        const Position start = editor_.PositionFromLine(l);
        const Position end = editor_.LineEndPosition(l);
        if (line.boxed && end > start) {
            editor_.IndicatorFillRange(start, end - start);
        }
    }
    editor_.SetReadOnly(true);
    sizeMargin();
    if (text_.selected == RecordsText::npos) {
        editor_.GotoPos(0);
        return;
    }
    // The record selected, its line in the upper third of the view, its start in view.
    const auto line = static_cast<Line>(text_.selected);
    const Position start = editor_.PositionFromLine(line);
    editor_.SetSel(editor_.LineEndPosition(line), start);
    editor_.SetFirstVisibleLine(std::max<Line>(0, line - editor_.LinesOnScreen() / 3));
    editor_.SetXOffset(0);
}

void RecordsView::sizeMargin() {
    std::size_t widest = 0;
    for (std::size_t i = 0; i < text_.lines.size(); ++i) {
        widest = std::max(widest, text_.marginText(i).size());
    }
    editor_.SetMarginWidthN(numberMargin,
                            widest == 0
                                ? 0
                                : editor_.TextWidth(marginStyle, std::string(widest, '9').c_str()) +
                                      marginPadding);
}

bool RecordsView::perform(Command command) {
    switch (command) {
    case Command::find:
        editor_.CallTipCancel();
        lastSearch_ = searchToOffer(editor_, lastSearch_);
        if (openFind) {
            openFind(lastSearch_);
        }
        return true;
    case Command::findNext:
    case Command::findPrevious:
        if (lastSearch_.text.empty()) {
            if (openFind) {
                openFind(lastSearch_);
            }
        } else {
            Search search = lastSearch_;
            search.down = command == Command::findNext;
            find(search);
        }
        return true;
    default:
        return false;
    }
}

Found RecordsView::find(const Search& search) {
    editor_.CallTipCancel();
    lastSearch_ = search;
    if (search.text.empty()) {
        return Found::nothing;
    }
    const Found found = findAndSelect(editor_, search);
    if (const std::string tip = foundTip(search, found); !tip.empty()) {
        showTip(editor_, found == Found::nothing ? editor_.CurrentPos() : editor_.SelectionStart(),
                tip);
    }
    return found;
}

} // namespace ruk::ui
