#include "analysis/game_starts.h"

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

void LogStarts::begin(std::string_view path) {
    path_.assign(path);
    regular_ = false;
    complete_ = false;
    size_ = 0;
    modified_ = 0;
    lines_ = 0;
    closed_ = 0;
    games_.clear();
    if (keeps(0)) {
        games_.push_back(GameStart(0, 1));
    }
}

void LogStarts::opened(bool regular, std::uint64_t size, std::int64_t modified) noexcept {
    regular_ = regular;
    size_ = size;
    modified_ = modified;
}

void LogStarts::gameClosed(bool hadTurn, std::string_view moveLine, std::uint64_t offset,
                           std::uint64_t line) {
    if (offset >= GameStart::limit || line >= GameStart::limit) {
        throw std::length_error("Log too large to keep where its games begin");
    }
    if (keeps(closed_)) {
        games_.back().ended(hadTurn, moveLineCheck(moveLine));
    }
    if (keeps(closed_ + 1)) {
        games_.push_back(GameStart(offset, line));
    }
    ++closed_;
}

void LogStarts::ended(bool hadTurn, std::string_view moveLine, std::uint64_t lines) noexcept {
    if (keeps(closed_)) {
        games_.back().ended(hadTurn, moveLineCheck(moveLine));
    }
    lines_ = lines;
    complete_ = true;
}

void RunStarts::reset(std::size_t count) {
    logs.clear();
    logs.resize(count);
    for (LogStarts& log : logs) {
        log.keepOnly(firstKept, keptGames);
    }
}

} // namespace ruk
