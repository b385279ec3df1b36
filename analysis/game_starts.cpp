/*
 * Records, while a log is read, where groups of consecutive games begin, and later finds the group
 * that holds a given game. After begin(), gameClosed() takes each finished game in order, folds
 * its move line check into the group in progress and decides whether that group ends there;
 * ended() does this for the log's last part. The running check stays in check_ until groupDone()
 * packs it into the group's start, from which group() unpacks it.
 */
#include "analysis/game_starts.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

namespace ruk {

std::uint32_t moveLineCheck(std::string_view moveLine) noexcept {
    // Eight bytes at a time: a byte at a time, the check cost more than the rest of a game's
    // keeping. Only compared within one run of the program, so the bytes' order in a word
    // does not matter.
    constexpr std::uint64_t multiplier = 0x9e3779b97f4a7c15u;
    const auto mix = [](std::uint64_t hash, std::uint64_t word) {
        hash = (hash ^ word) * multiplier;
        return hash ^ hash >> 29;
    };
    // The size goes into the start value because the tail loop drops leading zero bytes: a zero
    // byte before "N" gives the same last word as "N" alone.
    std::uint64_t hash = (moveLine.size() + 1) * multiplier;
    const char* p = moveLine.data();
    const char* const end = p + moveLine.size();
    for (; end - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, sizeof word);
        hash = mix(hash, word);
    }
    std::uint64_t last = 0;
    for (; p != end; ++p) {
        last = last << 8 | static_cast<unsigned char>(*p);
    }
    hash = mix(hash, last);
    return static_cast<std::uint32_t>(hash ^ hash >> 32);
}

GameGroup LogStarts::group(std::size_t game) const noexcept {
    // The last group that begins at or before `game`.
    std::size_t low = 0;
    std::size_t high = groups_.size();
    // Needs at least one group. With groups beginning at games 0, 64 and 128, game 70 moves low to
    // 1, then high to 2, and group 1 is the answer.
    while (high - low > 1) {
        const std::size_t middle = low + (high - low) / 2;
        (groups_[middle].game <= game ? low : high) = middle;
    }
    const GroupStart& start = groups_[low];
    GameGroup group;
    group.first = static_cast<std::size_t>(start.game);
    group.offset = start.offset & lowBits;
    group.line = start.line & lowBits;
    group.check = static_cast<std::uint32_t>(start.offset >> 48 | (start.line >> 48) << 16);
    if (low + 1 < groups_.size()) {
        const GroupStart& next = groups_[low + 1];
        group.games = static_cast<std::size_t>(next.game) - group.first;
        group.endOffset = next.offset & lowBits;
        group.endLine = next.line & lowBits;
    } else {
        group.games = closed_ + 1 - group.first;
        group.endOffset = size_;
        group.endLine = lines_ + 1;
    }
    return group;
}

std::size_t LogStarts::keptBytes() const noexcept {
    return groups_.size() * sizeof(GroupStart) + turns_.size() * sizeof(std::uint64_t);
}

void LogStarts::begin(std::string_view path) {
    path_.assign(path);
    regular_ = false;
    complete_ = false;
    size_ = 0;
    modified_ = 0;
    lines_ = 0;
    closed_ = 0;
    groups_.clear();
    turns_.clear();
    gameOffset_ = 0;
    gameLine_ = 1;
    if (keeps(0)) {
        startGroup(0, 0, 1);
    }
}

void LogStarts::opened(bool regular, std::uint64_t size, std::int64_t modified) noexcept {
    regular_ = regular;
    size_ = size;
    modified_ = modified;
}

void LogStarts::setTurn(std::size_t game, bool hadTurn) {
    // Needs every game in order from 0, kept or not, since only the newest word is written: game
    // 130 is bit 2 of word 2.
    if (game % 64 == 0) {
        turns_.push_back(0);
    }
    turns_.back() |= static_cast<std::uint64_t>(hadTurn) << (game % 64);
}

void LogStarts::startGroup(std::size_t game, std::uint64_t offset, std::uint64_t line) {
    groups_.push_back({offset, line, game});
    check_ = groupCheckStart;
}

void LogStarts::groupDone() noexcept {
    GroupStart& start = groups_.back();
    start.offset = (start.offset & lowBits) | static_cast<std::uint64_t>(check_ & 0xffff) << 48;
    start.line = (start.line & lowBits) | static_cast<std::uint64_t>(check_ >> 16) << 48;
}

void LogStarts::gameDone(std::uint32_t check, std::uint64_t offset) {
    // Checked before the fold below, so that the group being closed keeps the check of its earlier
    // games only.
    if (offset - gameOffset_ >= groupBytes && groups_.back().game != closed_) {
        groupDone(); // a long game is a group by itself
        startGroup(closed_, gameOffset_, gameLine_);
    }
    check_ = groupCheck(check_, check);
}

void LogStarts::gameClosed(bool hadTurn, std::string_view moveLine, std::uint64_t offset,
                           std::uint64_t line) {
    // Keeps the upper 16 bits of both numbers free for the halves of the check.
    if (offset >= limit || line >= limit) {
        throw std::length_error("Log too large to keep where its games begin");
    }
    setTurn(closed_, hadTurn);
    const std::size_t next = closed_ + 1;
    if (keeps(closed_)) {
        gameDone(moveLineCheck(moveLine), offset);
        const GroupStart& start = groups_.back();
        const bool some = firstKept_ != 0 || keptGames_ != ~std::size_t{0};
        // A group under 64 KiB may still take in a shorter game: 60 KiB and then 50 KiB close at
        // 110 KiB, below twice groupBytes.
        if (!keeps(next) || some || next - start.game >= groupGames ||
            offset - (start.offset & lowBits) >= groupBytes || offset - gameOffset_ >= groupBytes) {
            groupDone();
            startGroup(next, offset, line); // past the last kept: where the last one ends
        }
    } else if (keeps(next)) {
        startGroup(next, offset, line);
    }
    // Moved on only now, as gameDone() measures the finished game from the old gameOffset_.
    gameOffset_ = offset;
    gameLine_ = line;
    closed_ = next;
}

void LogStarts::ended(bool hadTurn, std::string_view moveLine, std::uint64_t lines) {
    setTurn(closed_, hadTurn);
    if (keeps(closed_)) {
        // Were size_ below gameOffset_, the unsigned subtraction in gameDone() would wrap and the
        // last part would pass for a long game.
        gameDone(moveLineCheck(moveLine), std::max(size_, gameOffset_));
        groupDone();
    }
    lines_ = lines;
    complete_ = true;
}
void RunStarts::reset(std::size_t count) {
    logs.clear();
    logs.resize(count);
    for (LogStarts& log : logs) {
        // Must precede begin(), which already asks whether game 0 is kept.
        log.keepOnly(firstKept, keptGames);
    }
}

} // namespace ruk
