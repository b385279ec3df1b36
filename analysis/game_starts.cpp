#include "analysis/game_starts.h"

#include <stdexcept>

namespace ruk {

std::uint32_t moveLineCheck(std::string_view moveLine) noexcept {
    std::uint32_t hash = 2166136261u;
    for (const char c : moveLine) {
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    }
    return hash;
}

void LogStarts::begin(std::string_view path) {
    path_.assign(path);
    regular_ = false;
    complete_ = false;
    size_ = 0;
    modified_ = 0;
    lines_ = 0;
    games_.clear();
    games_.push_back(GameStart(0, 1));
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
    games_.back().ended(hadTurn, moveLineCheck(moveLine));
    games_.push_back(GameStart(offset, line));
}

void LogStarts::ended(bool hadTurn, std::string_view moveLine, std::uint64_t lines) noexcept {
    games_.back().ended(hadTurn, moveLineCheck(moveLine));
    lines_ = lines;
    complete_ = true;
}

void RunStarts::reset(std::size_t count) {
    logs.clear();
    logs.resize(count);
}

} // namespace ruk
