// Which logs of a disagreeing game are the odd ones, and which of their moves differ: what the
// windows mark, for display only (`ruk-report --differences` keeps its own rule, in
// report/differences.h).
//
// The reference line of a game is the move line that a strict majority of its logs share; with
// none (two logs that differ, a three-way split) there is no reference. A line that differs from
// the reference is aligned with it move by move (moves as report/differences.h splits them) by a
// shortest edit script in which a move may be changed, added or dropped at the cost of one each:
// the moves changed or added are the line's changed moves; a run of reference moves dropped from
// the line is one missing place, where they would stand in the line.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>
#include <vector>

namespace ruk {

// The index in `lines` of the line that more than half of them hold, or `noReference`.
// O(lines²) comparisons, for the few logs of a report. Never throws.
inline constexpr std::size_t noReference = static_cast<std::size_t>(-1);
std::size_t referenceLine(std::span<const std::string_view> lines) noexcept;

// How one line differs from its reference, in bytes of the line.
struct LineAlignment {
    struct Range {
        std::size_t from = 0;
        std::size_t to = 0;
        bool operator==(const Range&) const = default;
    };
    std::vector<Range> changed;       // runs of changed or added moves, in line order
    std::vector<std::size_t> missing; // where a run of dropped moves would stand, in line order
};

// Aligns `line` with `reference` into `out` (its vectors reused). Equal lines give nothing.
// Lines whose differing middles (after their common start and end) are too long to align at once
// (more than a million pairs of moves) get that whole middle as changed, or as missing where the
// line's middle is empty. Throws std::bad_alloc only.
void align(std::string_view line, std::string_view reference, LineAlignment& out);

} // namespace ruk
