/*
 * Splits text into the lines an EDIT control shows, taken from a string or from the control
 * itself. lineBreaks finds out by trial which characters break a line, and both classes work by
 * such rules. ShownLines finds its line starts up front, while TestoLines copies lines when they
 * are asked for and keeps them, so that a repeated request is answered from the copy.
 */
#include "ui/win32/testo_lines.h"

#include "ui/win32/wide.h"

#include <algorithm>

namespace ruk::win32 {

namespace {

// At least 1: an empty text still has one line, and a failed send gives 0.
std::size_t lineCountOf(HWND edit) {
    return static_cast<std::size_t>(
        std::max<LRESULT>(1, SendMessageW(edit, EM_GETLINECOUNT, 0, 0)));
}

// The lines the control gives `text`.
std::size_t linesOf(HWND edit, const wchar_t* text) {
    SetWindowTextW(edit, text);
    return lineCountOf(edit);
}

// Lines copied at a time: about a screenful, the most a window shows or a re-judged game reads.
constexpr std::size_t linesPerCopy = 64;
// Lines after the last one copied that are rather read on from there than looked up afresh.
constexpr std::size_t readOnLimit = 1000;

} // namespace

LineBreaks lineBreaks() {
    static const LineBreaks rules = [] {
        LineBreaks found;
        const HWND edit = CreateWindowExW(0, L"EDIT", L"", WS_POPUP | ES_MULTILINE, 0, 0, 100, 100,
                                          nullptr, nullptr, GetModuleHandleW(nullptr), nullptr);
        // A hidden control is asked, once per program: "a\nb" makes 2 lines only if LF alone
        // breaks. If it cannot be made, `found` keeps its defaults.
        if (edit != nullptr) {
            found.atLf = linesOf(edit, L"a\nb") == 2;
            found.atCr = linesOf(edit, L"a\rb") == 2;
            DestroyWindow(edit);
        }
        return found;
    }();
    return rules;
}

// Counts first, so that starts_ is reserved at its full size before the second pass fills it. With
// LF breaking, "a\nb\n" gives the starts 0, 2 and 4, the last line being empty.
ShownLines::ShownLines(std::string_view text, LineBreaks rules) : text_(text), rules_(rules) {
    std::size_t lines = 1;
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::size_t n = breakAt(text, at, rules)) {
            ++lines;
            at += n - 1;
        }
    }
    starts_.reserve(lines);
    starts_.push_back(0);
    for (std::size_t at = 0; at < text.size(); ++at) {
        if (const std::size_t n = breakAt(text, at, rules)) {
            starts_.push_back(at + n);
            at += n - 1;
        }
    }
}

std::string_view ShownLines::line(std::size_t index) const {
    const std::size_t start = starts_[index];
    std::size_t end = text_.size();
    if (index + 1 < starts_.size()) {
        // Back over the break: CR LF, or one LF or CR.
        end = starts_[index + 1] - 1;
        // For "ab\r\ncd" the next start is 4, so `end` goes from 3 to 2 and the line is "ab". `end
        // > start` keeps the look back within this line.
        if (text_[end] == '\n' && end > start && text_[end - 1] == '\r') {
            --end;
        }
    }
    return text_.substr(start, end - start);
}

TestoLines::TestoLines(HWND edit, LineBreaks rules)
    : edit_(edit), rules_(rules), count_(lineCountOf(edit)) {}

std::string_view TestoLines::line(std::size_t index) const {
    return find(index).utf8;
}

std::wstring_view TestoLines::wideLine(std::size_t index) const {
    return find(index).wide;
}

const TestoLines::Line& TestoLines::find(std::size_t index) const {
    for (const Line& line : lines_) {
        if (line.index == index) {
            return line;
        }
    }
    if (nextIndex_ <= index && index - nextIndex_ < readOnLimit) {
        // Read on to it from the last line copied.
        while (nextIndex_ <= index) {
            copyFrom(nextIndex_, nextStart_);
        }
        for (const Line& line : lines_) {
            if (line.index == index) {
                return line;
            }
        }
    }
    const LRESULT start = SendMessageW(edit_, EM_LINEINDEX, index, 0);
    // EM_LINEINDEX gives -1 for a line that is not there, which must not become a huge offset.
    return copyFrom(index, static_cast<std::size_t>(std::max<LRESULT>(0, start)));
}

// Expects `index` below count_, or the loop adds no line to return.
const TestoLines::Line& TestoLines::copyFrom(std::size_t index, std::size_t start) const {
    const std::size_t first = lines_.size();
    const auto length = static_cast<std::size_t>(GetWindowTextLengthW(edit_));
    const auto memory = reinterpret_cast<HLOCAL>(SendMessageW(edit_, EM_GETHANDLE, 0, 0));
    const auto* text = memory != nullptr ? static_cast<const wchar_t*>(LocalLock(memory)) : nullptr;
    if (text == nullptr) {
        // No access to the control's own buffer: this one line, copied by the control, which
        // takes the room there is in the buffer's first word.
        const auto size = static_cast<std::size_t>(
            std::clamp<LRESULT>(SendMessageW(edit_, EM_LINELENGTH, start, 0), 0, 0xFFFE));
        Line& line = lines_.emplace_back();
        line.index = index;
        line.wide.assign(size + 1, L'\0');
        // The word has 16 bits, hence the clamp above: 70000 characters are cut to 65534 and the
        // word says 65535. The extra character gives an empty line room for it too.
        line.wide[0] = static_cast<wchar_t>(size + 1);
        const LRESULT got =
            SendMessageW(edit_, EM_GETLINE, index, reinterpret_cast<LPARAM>(line.wide.data()));
        line.wide.resize(std::min(size, static_cast<std::size_t>(std::max<LRESULT>(got, 0))));
        line.utf8 = narrow(line.wide);
        // Above every index, so that find looks the next line up instead of reading on from a
        // stale nextStart_.
        nextIndex_ = static_cast<std::size_t>(-1);
        return line;
    }
    try {
        const std::wstring_view all(text, length);
        // substr throws when it starts past the end.
        std::size_t at = std::min(start, length);
        for (std::size_t n = 0; n < linesPerCopy && index < count_; ++n, ++index) {
            std::size_t end = at;
            std::size_t breakLength = 0;
            while (end < all.size() && (breakLength = breakAt(all, end, rules_)) == 0) {
                ++end;
            }
            Line& line = lines_.emplace_back();
            line.index = index;
            line.wide.assign(all.substr(at, end - at));
            line.utf8 = narrow(line.wide);
            // The last line ends with no break, so breakLength is 0 there.
            at = end + breakLength;
        }
        nextIndex_ = index;
        nextStart_ = at;
    } catch (...) {
        // The buffer is the control's own and must be unlocked even when a copy runs out of
        // memory.
        LocalUnlock(memory);
        throw;
    }
    LocalUnlock(memory);
    return lines_[first];
}

} // namespace ruk::win32
