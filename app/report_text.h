// How a window shows the report's bytes and turns the shown text back into bytes. Plain C++, no
// GUI toolkit: both windows keep their text as Unicode, so a report that is not valid UTF-8 is
// shown one byte per character (Latin-1) and turned back into those same bytes when it is saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruk {

// The report as an editor shows it: its text in UTF-8, and whether that text is the
// one-byte-per-character form of bytes that were not UTF-8.
struct ShownText {
    std::string utf8;
    bool eightBit = false;
};

// `bytes` as UTF-8 when they are valid UTF-8 (any plain ASCII report is), otherwise each byte as
// the character of the same number. Allocates the text; throws std::bad_alloc only.
ShownText toShown(std::string_view bytes);

// The output's bytes from an editor's UTF-8 text `utf8`, shown with toShown(...).eightBit ==
// `eightBit`: the original bytes back when every character fits one byte; otherwise (the user
// typed a character that no single byte holds) the UTF-8 text itself, so that nothing typed is
// lost. `utf8` must be valid UTF-8. Throws std::bad_alloc only.
std::string fromShown(std::string_view utf8, bool eightBit);

// What Save as writes for that text: fromShown with every line followed by CR LF.
std::string savedBytes(std::string_view utf8, bool eightBit);

// True when `bytes` is well-formed UTF-8 (no overlong forms, surrogates or values past U+10FFFF).
bool isValidUtf8(std::string_view bytes) noexcept;

// Each byte as the character of the same number (Latin-1), in UTF-8.
std::string latin1ToUtf8(std::string_view bytes);

// The reverse of latin1ToUtf8: one byte per character, when every character of the UTF-8 text
// `utf8` is below U+0100; nothing otherwise. `utf8` must be valid UTF-8.
std::optional<std::string> utf8ToLatin1(std::string_view utf8);

// `text` as it is saved: every line followed by CR LF, the last one included. Lines end at CR LF,
// LF or a lone CR; a line break at the very end starts no extra line, and empty text stays empty.
// Text whose lines all end in CR LF, as the report's do, comes back unchanged.
std::string withCrLf(std::string_view text);

} // namespace ruk
