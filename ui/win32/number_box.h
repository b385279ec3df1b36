// The box that asks for a number (Ctrl+G's "Go to game"): a prompt, a field for digits, OK and
// Cancel, made in memory with no resource, in the window's font.
#pragma once

#include <windows.h>

#include <optional>
#include <string_view>

namespace ruk::win32 {

// Asks for a whole number from `least` to `most` in a modal box owned by `owner`, captioned
// `caption` (UTF-8), with `prompt` (UTF-8) above the field, which offers `offered`, selected so
// that typing replaces it. OK (the default, Return) takes the
// number; a field that holds no number from `least` to `most` keeps the box open with a beep
// and its text selected, to be typed over. Cancel, Escape and closing the box give nothing.
// Throws std::bad_alloc, and std::system_error when Windows cannot make the box.
std::optional<long long> askNumber(HWND owner, std::string_view prompt, std::string_view caption,
                                   long long least, long long most, long long offered);

// The number that `text` (what the field holds) says, when it is one from `least` to `most`:
// decimal digits only, with spaces around them allowed.
std::optional<long long> numberIn(std::wstring_view text, long long least, long long most);

} // namespace ruk::win32
