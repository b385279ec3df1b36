// The bytes of the report as the window shows and saves them. Plain C++, no Qt: the window keeps
// its text as UTF-8, so a report that is not valid UTF-8 is shown one byte per character
// (Latin-1) and turned back into those same bytes when it is saved.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace ruk {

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
