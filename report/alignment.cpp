#include "report/alignment.h"

#include "report/differences.h"

#include <algorithm>
#include <cstdint>

namespace ruk {

namespace {

// The byte offsets where the moves of `text` start, and its size last.
void moveStarts(std::string_view text, std::vector<std::size_t>& starts) {
    starts.clear();
    for (std::size_t at = 0; at < text.size(); at += moveLength(text, at)) {
        starts.push_back(at);
    }
    starts.push_back(text.size());
}

std::string_view move(std::string_view text, const std::vector<std::size_t>& starts,
                      std::size_t index) {
    return text.substr(starts[index], starts[index + 1] - starts[index]);
}

void addChanged(LineAlignment& out, std::size_t from, std::size_t to) {
    if (!out.changed.empty() && out.changed.back().to == from) {
        out.changed.back().to = to; // one run with the moves before it
    } else {
        out.changed.push_back({from, to});
    }
}

void addMissing(LineAlignment& out, std::size_t at) {
    if (out.missing.empty() || out.missing.back() != at) {
        out.missing.push_back(at);
    }
}

constexpr std::size_t mostPairs = std::size_t{1} << 20;

} // namespace

std::size_t referenceLine(std::span<const std::string_view> lines) noexcept {
    for (std::size_t i = 0; i < lines.size(); ++i) {
        std::size_t same = 0;
        for (const std::string_view other : lines) {
            same += other == lines[i] ? 1 : 0;
        }
        if (2 * same > lines.size()) {
            return i;
        }
    }
    return noReference;
}

void align(std::string_view line, std::string_view reference, LineAlignment& out) {
    out.changed.clear();
    out.missing.clear();
    if (line == reference) {
        return;
    }
    std::vector<std::size_t> a; // the line's moves
    std::vector<std::size_t> b; // the reference's
    moveStarts(line, a);
    moveStarts(reference, b);
    const std::size_t n = a.size() - 1;
    const std::size_t m = b.size() - 1;
    // The common start and end take no edits in some shortest script: only the middle is aligned.
    std::size_t head = 0;
    while (head < n && head < m && move(line, a, head) == move(reference, b, head)) {
        ++head;
    }
    std::size_t tail = 0;
    while (tail < n - head && tail < m - head &&
           move(line, a, n - 1 - tail) == move(reference, b, m - 1 - tail)) {
        ++tail;
    }
    const std::size_t rows = n - head - tail; // the line's middle moves
    const std::size_t cols = m - head - tail; // the reference's
    if (rows == 0) {                          // only dropped moves
        addMissing(out, a[head]);
        return;
    }
    if (cols == 0 || rows * cols > mostPairs) { // only added moves, or too long to align
        addChanged(out, a[head], a[head + rows]);
        return;
    }
    // Edit distances of every pair of prefixes of the two middles, row by row.
    const std::size_t width = cols + 1;
    std::vector<std::uint32_t> cost((rows + 1) * width);
    for (std::size_t j = 0; j <= cols; ++j) {
        cost[j] = static_cast<std::uint32_t>(j);
    }
    for (std::size_t i = 1; i <= rows; ++i) {
        std::uint32_t* const row = &cost[i * width];
        const std::uint32_t* const up = row - width;
        row[0] = static_cast<std::uint32_t>(i);
        const std::string_view mine = move(line, a, head + i - 1);
        for (std::size_t j = 1; j <= cols; ++j) {
            const std::uint32_t diagonal =
                up[j - 1] + (mine == move(reference, b, head + j - 1) ? 0 : 1);
            row[j] = std::min({diagonal, up[j] + 1, row[j - 1] + 1});
        }
    }
    // Back from the end, a kept or changed move first, so that a changed move is one change and
    // not a drop beside an addition; the steps come out in reverse.
    struct Step {
        enum Kind : std::uint8_t { keep, change, add, drop } kind;
        std::size_t i; // the line's move (add, change, keep) or where a drop stands
    };
    std::vector<Step> steps;
    std::size_t i = rows;
    std::size_t j = cols;
    while (i > 0 || j > 0) {
        const std::uint32_t here = cost[i * width + j];
        if (i > 0 && j > 0) {
            const bool same = move(line, a, head + i - 1) == move(reference, b, head + j - 1);
            if (here == cost[(i - 1) * width + j - 1] + (same ? 0 : 1)) {
                steps.push_back({same ? Step::keep : Step::change, i - 1});
                --i;
                --j;
                continue;
            }
        }
        if (i > 0 && here == cost[(i - 1) * width + j] + 1) {
            steps.push_back({Step::add, i - 1});
            --i;
        } else {
            steps.push_back({Step::drop, i});
            --j;
        }
    }
    for (auto step = steps.rbegin(); step != steps.rend(); ++step) {
        const std::size_t at = head + step->i;
        switch (step->kind) {
        case Step::keep:
            break;
        case Step::change:
        case Step::add:
            addChanged(out, a[at], a[at + 1]);
            break;
        case Step::drop:
            addMissing(out, a[at]);
            break;
        }
    }
}

} // namespace ruk
