// When the move lines of one game disagree, and where: the rule that the window's marks and
// `ruk-report --differences` share.
//
// A move line is a string of moves with no separator: N, C, U, T, ?, P, NK and CK. It splits
// into moves without ambiguity: N or C followed by K is one two-letter move, every other character
// is a move of its own (K alone is never a move, but text that a person typed into the report is
// judged as it stands, so a stray K, a blank or any other character still counts as one move
// that differs from every real one). A character is one byte, or a UTF-8 lead byte together with
// the continuation bytes that follow it, so that a typed letter outside ASCII is one move and a
// mark never starts inside it.
//
// The lines of a game disagree when they are not all equal; the first differing move is the
// first position where their moves differ, a line that ends earlier differing at its end.
//
// Nothing here allocates or throws, but differences.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace ruk {

// The position firstDifference returns when the lines agree.
inline constexpr std::size_t noDifference = static_cast<std::size_t>(-1);

// The length in bytes of the move that starts at byte `at` of `line` (at < line.size()).
std::size_t moveLength(std::string_view line, std::size_t at) noexcept;

// The byte offset of move `index` (from 0) of `line`, or line.size() when the line has fewer
// moves. O(index).
std::size_t moveOffset(std::string_view line, std::size_t index) noexcept;

// Move `index` (from 0) of `line`, or empty text when the line has fewer moves. O(index).
std::string_view moveAt(std::string_view line, std::size_t index) noexcept;

// The position (from 0) of the first move where `lines` differ, or noDifference when they are all
// equal (no lines, or one, always agree). Equal lines are found with one comparison each; only
// disagreeing ones are split into moves.
std::size_t firstDifference(std::span<const std::string_view> lines) noexcept;

// The disagreeing games of `report`, a report of `files` logs, one line per game in game order:
// the game's number (from 1), the position of its first differing move (from 1), and each log's
// move there ("-" where its line has ended), separated by tabs, each line ending with LF. Empty
// when every game agrees. The games are the report's blocks (see report/blocks.h). Throws
// std::bad_alloc only.
std::string differences(std::string_view report, std::size_t files);

} // namespace ruk
