// Text between the program's UTF-8 and the UTF-16 that Windows' wide-character calls take.
#pragma once

#include <string>
#include <string_view>

namespace ruk::win32 {

// `utf8` in UTF-16. Every character is kept, NUL included; a byte sequence that is not UTF-8
// becomes U+FFFD. Throws std::bad_alloc and std::length_error (text of 2 GiB or more).
std::wstring widen(std::string_view utf8);

// `wide` in UTF-8; an unpaired surrogate becomes U+FFFD. Throws std::bad_alloc and
// std::length_error (text of 2 GiB or more).
std::string narrow(std::wstring_view wide);

} // namespace ruk::win32
