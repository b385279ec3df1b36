#include "report/differences.h"

#include "report/blocks.h"

#include <algorithm>
#include <charconv>

namespace ruk {

namespace {

bool isContinuation(char c) {
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

} // namespace

std::size_t moveLength(std::string_view line, std::size_t at) noexcept {
    const char c = line[at];
    if ((c == 'N' || c == 'C') && at + 1 < line.size() && line[at + 1] == 'K') {
        return 2;
    }
    const auto lead = static_cast<unsigned char>(c);
    if (lead < 0xC0) {
        return 1; // ASCII, or a stray continuation byte
    }
    const std::size_t wanted = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    std::size_t length = 1;
    while (length < wanted && at + length < line.size() && isContinuation(line[at + length])) {
        ++length;
    }
    return length;
}

std::size_t moveOffset(std::string_view line, std::size_t index) noexcept {
    std::size_t at = 0;
    for (std::size_t move = 0; move < index && at < line.size(); ++move) {
        at += moveLength(line, at);
    }
    return at;
}

std::string_view moveAt(std::string_view line, std::size_t index) noexcept {
    const std::size_t at = moveOffset(line, index);
    return at < line.size() ? line.substr(at, moveLength(line, at)) : std::string_view();
}

std::size_t firstDifference(std::span<const std::string_view> lines) noexcept {
    if (lines.size() < 2) {
        return noDifference;
    }
    const std::string_view first = lines[0];
    bool allEqual = true;
    for (const std::string_view line : lines.subspan(1)) {
        allEqual = allEqual && line == first;
    }
    if (allEqual) {
        return noDifference;
    }
    // Walk the lines move by move. Their common byte prefix is split once, on the first line,
    // since equal bytes split into equal moves up to where the bytes part.
    std::size_t common = first.size();
    for (const std::string_view line : lines.subspan(1)) {
        std::size_t same = 0;
        const std::size_t limit = std::min(common, line.size());
        while (same < limit && line[same] == first[same]) {
            ++same;
        }
        common = same;
    }
    std::size_t at = 0;
    std::size_t move = 0;
    while (true) {
        // Every line holds the same bytes before `at`, so they are all at a move boundary there.
        const std::size_t length = at < first.size() ? moveLength(first, at) : 0;
        // A move and the byte after it (which decides where a move ends) inside the common
        // prefix are the same move in every line; past it, compare the moves themselves.
        if (at + length >= common) {
            const std::string_view move0 = first.substr(at, length);
            for (const std::string_view line : lines.subspan(1)) {
                const std::string_view other =
                    at < line.size() ? line.substr(at, moveLength(line, at)) : std::string_view();
                if (other != move0) {
                    return move;
                }
            }
            if (length == 0) {
                return noDifference; // every line ends here: unreachable for unequal lines
            }
        }
        at += length;
        ++move;
    }
}

std::string differences(std::string_view report, std::size_t files) {
    const SplitLines lines(report);
    ReportBlocks blocks;
    blocks.judge(lines, files);
    std::string out;
    std::size_t game = 0;
    char number[24];
    const auto appendNumber = [&](std::size_t value) {
        const auto end = std::to_chars(number, number + sizeof number, value).ptr;
        out.append(number, end);
    };
    for (std::size_t index = 0; index < blocks.count(); ++index) {
        ++game;
        const ReportBlock block = blocks.block(index);
        if (!block.disagrees) {
            continue;
        }
        const std::size_t first = blocks.firstDifferenceOf(lines, index);
        appendNumber(game);
        out += '\t';
        appendNumber(first + 1);
        for (std::size_t file = 0; file < files; ++file) {
            const std::string_view move = moveAt(lines.line(block.line + 2 + file), first);
            out += '\t';
            out += move.empty() ? std::string_view("-") : move;
        }
        out += '\n';
    }
    return out;
}

} // namespace ruk
