#include "ui/find_text.h"

#include "app/report_text.h"
#include "ui/texts.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace ruk::ui {

namespace {

using Scintilla::Position;

constexpr std::size_t none = std::string_view::npos;

unsigned char folded(unsigned char c, bool fold) noexcept {
    return fold && c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

// Where `needle` (not empty, no longer than `text`) first occurs in `text`, or last with
// `backwards`, bytes compared with ASCII case folded when `fold`: Horspool's search, the window
// moved by how far its last byte lies from the end of the needle. Backwards, the same on both read
// from their ends.
template <bool backwards>
std::size_t horspool(std::string_view text, std::string_view needle, bool fold) noexcept {
    const std::size_t n = text.size();
    const std::size_t m = needle.size();
    const auto textAt = [&](std::size_t i) {
        return static_cast<unsigned char>(text[backwards ? n - 1 - i : i]);
    };
    const auto needleAt = [&](std::size_t i) {
        return folded(static_cast<unsigned char>(needle[backwards ? m - 1 - i : i]), fold);
    };
    std::array<std::size_t, 256> skip{};
    skip.fill(m);
    for (std::size_t i = 0; i + 1 < m; ++i) {
        const unsigned char c = needleAt(i);
        skip[c] = m - 1 - i;
        if (fold && c >= 'a' && c <= 'z') {
            skip[c - ('a' - 'A')] = m - 1 - i;
        }
    }
    const unsigned char end = needleAt(m - 1);
    for (std::size_t at = 0; at + m <= n;) {
        const unsigned char c = textAt(at + m - 1);
        if (folded(c, fold) == end) {
            std::size_t i = 0;
            while (i + 1 < m && folded(textAt(at + i), fold) == needleAt(i)) {
                ++i;
            }
            if (i + 1 == m) {
                return backwards ? n - at - m : at;
            }
        }
        at += skip[c];
    }
    return none;
}

bool isAscii(std::string_view text) noexcept {
    // Eight bytes at a time: no byte of ASCII has its top bit set.
    std::uint64_t bits = 0;
    std::size_t i = 0;
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word = 0;
        std::memcpy(&word, text.data() + i, 8);
        bits |= word;
        if ((i & 4095) == 0 && (bits & 0x8080808080808080u) != 0) {
            return false;
        }
    }
    for (; i < text.size(); ++i) {
        bits |= static_cast<unsigned char>(text[i]);
    }
    return (bits & 0x8080808080808080u) == 0;
}

} // namespace

std::optional<Match> findPlain(Editor& editor, const Search& search, Position from, Position to,
                               bool last) {
    editor.SetSearchFlags(search.matchCase ? Scintilla::FindOption::MatchCase
                                           : Scintilla::FindOption::None);
    // A target that runs backwards searches up, for the last match.
    editor.SetTargetRange(last ? to : from, last ? from : to);
    if (editor.SearchInTarget(static_cast<Position>(search.text.size()), search.text.c_str()) < 0) {
        return std::nullopt;
    }
    return Match{editor.TargetStart(), editor.TargetEnd()};
}

std::optional<Match> findText(Editor& editor, const Search& search, Position from, Position to,
                              bool last) {
    const std::string_view needle = search.text;
    const bool fold = !search.matchCase;
    // A UTF-8 text that starts with a lead byte matches only where a character starts, as the
    // editor's search does.
    if (needle.empty() || (static_cast<unsigned char>(needle[0]) & 0xC0) == 0x80 ||
        !isValidUtf8(needle) || (fold && !isAscii(needle)) || to <= from) {
        return findPlain(editor, search, from, to, last);
    }
    // Down with case, the editor looks at each place of the needle's first byte in the range in
    // turn, takes one whose match runs on past the range's end too, and stops looking once it is
    // past the last place where a match would fit: so does this.
    const bool asTheEditorDoes = !last && !fold;
    const auto m = static_cast<Position>(needle.size());
    const Position stop = asTheEditorDoes ? std::min(to + m - 1, editor.Length()) : to;
    const auto length = static_cast<std::size_t>(stop - from);
    if (needle.size() > length) {
        return std::nullopt;
    }
    // Contiguous where it stands; a gap inside the range moves to its start.
    const std::string_view text(static_cast<const char*>(editor.RangePointer(from, stop - from)),
                                length);
    std::size_t at =
        last ? horspool<true>(text, needle, fold) : horspool<false>(text, needle, fold);
    if (asTheEditorDoes && at != none) {
        // It stops before a match at `at` when it looked at a first byte after to - m before it.
        const Position start = from + static_cast<Position>(at);
        const Position lastFit = to - m;
        const auto late = static_cast<std::size_t>(std::max(from, lastFit) - from);
        if (start >= to || from > lastFit ||
            (late < at && text.substr(late, at - late).find(needle[0]) != none)) {
            at = none;
        }
    }
    if (fold) {
        const std::string_view searched = at == none ? text
                                          : last     ? text.substr(at)
                                                     : text.substr(0, at + needle.size());
        if (!isAscii(searched)) {
            return findPlain(editor, search, from, to, last);
        }
    }
    if (at == none) {
        return std::nullopt;
    }
    const Position start = from + static_cast<Position>(at);
    return Match{start, start + static_cast<Position>(needle.size())};
}

Search searchToOffer(Editor& editor, Search search) {
    const Position start = editor.SelectionStart();
    const Position end = editor.SelectionEnd();
    if (end > start && editor.LineFromPosition(start) == editor.LineFromPosition(end)) {
        search.text = editor.GetSelText();
    }
    return search;
}

Found findAndSelect(Editor& editor, const Search& search) {
    const Position start = editor.SelectionStart();
    const Position end = editor.SelectionEnd();
    const Position last = editor.Length();
    // Down: the first match from the selection's end to the end, then from the start. Up: the
    // last one from the start to the selection's start, then to the end.
    const auto look = [&](Position from, Position to) {
        return findText(editor, search, from, to, !search.down);
    };
    std::optional<Match> match = search.down ? look(end, last) : look(0, start);
    Found found = Found::there;
    if (!match) {
        match = search.down ? look(0, end) : look(start, last);
        found = match ? Found::afterWrapping : Found::nothing;
    }
    if (!match) {
        return found;
    }
    const Position from = match->start;
    const Position to = match->end;
    editor.SetSel(search.down ? from : to, search.down ? to : from);
    // Where F8 puts a game: the match's line in the upper third of the view; then across, as
    // far as it takes to show the match.
    const Scintilla::Line line = editor.LineFromPosition(from);
    editor.SetFirstVisibleLine(std::max<Scintilla::Line>(0, line - editor.LinesOnScreen() / 3));
    editor.ScrollRange(to, from);
    return found;
}

std::string foundTip(const Search& search, Found found) {
    switch (found) {
    case Found::there:
        break;
    case Found::afterWrapping:
        return std::string(search.down ? texts::wrappedDown : texts::wrappedUp);
    case Found::nothing:
        return std::string(texts::notFoundBefore) + search.text + std::string(texts::notFoundAfter);
    }
    return {};
}

} // namespace ruk::ui
