/*
 * Converts raw bytes to UTF-8 for display, and shown text back to bytes for saving. Valid UTF-8
 * passes through unchanged; anything else is widened one character per byte, and a flag records
 * that. The flag has to stay with its text, since fromShown and savedBytes rely on it to undo the
 * widening.
 */
#include "app/report_text.h"

#include <cstdint>
#include <cstring>
#include <utility>

namespace ruk {

namespace {

bool isContinuation(unsigned char c) {
    return (c & 0xC0) == 0x80;
}

} // namespace

ShownText toShown(std::string_view bytes) {
    if (isValidUtf8(bytes)) {
        return {std::string(bytes), false};
    }
    return {latin1ToUtf8(bytes), true};
}

std::string fromShown(std::string_view utf8, bool eightBit) {
    if (eightBit) {
        // One character above U+00FF makes the whole conversion fail, and the text then goes out
        // as UTF-8 instead of losing that character.
        if (std::optional<std::string> bytes = utf8ToLatin1(utf8)) {
            return std::move(*bytes);
        }
    }
    return std::string(utf8);
}

std::string savedBytes(std::string_view utf8, bool eightBit) {
    return withCrLf(fromShown(utf8, eightBit));
}

bool isValidUtf8(std::string_view bytes) noexcept {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data());
    const unsigned char* const end = p + bytes.size();
    while (p < end) {
        // Eight ASCII bytes at a time: the report is almost always ASCII.
        if (end - p >= 8) {
            std::uint64_t word;
            // memcpy because p need not be aligned for a 64-bit read; the mask tests each byte's
            // top bit, so byte order does not matter.
            std::memcpy(&word, p, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        std::size_t length;
        unsigned char low = 0x80; // allowed range of the second byte
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            length = 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            length = 3;
            if (c == 0xE0) {
                low = 0xA0; // no overlong forms
            } else if (c == 0xED) {
                high = 0x9F; // no surrogates
            }
        } else if (c >= 0xF0 && c <= 0xF4) {
            length = 4;
            if (c == 0xF0) {
                low = 0x90; // no overlong forms
            } else if (c == 0xF4) {
                high = 0x8F; // nothing past U+10FFFF
            }
        } else {
            return false;
        }
        // The length test comes first, so a sequence cut off at the end is refused before p[1] is
        // read. E0 80 80 fails because 80 is below low, A0.
        if (static_cast<std::size_t>(end - p) < length || p[1] < low || p[1] > high) {
            return false;
        }
        for (std::size_t i = 2; i < length; ++i) {
            if (!isContinuation(p[i])) {
                return false;
            }
        }
        p += length;
    }
    return true;
}

std::string latin1ToUtf8(std::string_view bytes) {
    std::size_t high = 0;
    for (const char c : bytes) {
        // Each byte from 0x80 up becomes two, so this count makes the reservation exact.
        high += static_cast<unsigned char>(c) >> 7;
    }
    std::string out;
    out.reserve(bytes.size() + high);
    for (const char c : bytes) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x80) {
            out += c;
        } else {
            // 0xE9 becomes C3 A9: its top two bits go into the first byte, its low six into the
            // second.
            out += static_cast<char>(0xC0 | (u >> 6));
            out += static_cast<char>(0x80 | (u & 0x3F));
        }
    }
    return out;
}

std::optional<std::string> utf8ToLatin1(std::string_view utf8) {
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        if (u < 0x80) {
            out += utf8[i];
        } else if ((u == 0xC2 || u == 0xC3) && i + 1 < utf8.size()) {
            const auto next = static_cast<unsigned char>(utf8[++i]);
            // C3 A9 gives 3 << 6 | 0x29 = 0xE9.
            out += static_cast<char>(((u & 0x03) << 6) | (next & 0x3F));
        } else {
            return std::nullopt;
        }
    }
    return out;
}

// Turns a lone CR, a lone LF or a CR LF pair into CR LF, and ends an unfinished last line the same
// way; empty text stays empty.
std::string withCrLf(std::string_view text) {
    std::string out;
    out.reserve(text.size() + 2);
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) {
            out.append(text.substr(start));
            out.append("\r\n");
            break;
        }
        out.append(text.substr(start, end - start));
        out.append("\r\n");
        // A pair counts as one break; compare clips at the end of the text, so a final lone CR
        // advances by 1.
        start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    }
    return out;
}

} // namespace ruk
