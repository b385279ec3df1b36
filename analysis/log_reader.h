// Reading the bytes of one log into the store, in pieces as they arrive.
#pragma once

#include "analysis/game_starts.h"
#include "analysis/line_splitter.h"
#include "analysis/store.h"

#include <cstdint>
#include <string_view>

namespace ruk {

// Whether `path` names a role ("CK" or "NK", in any case), so that the role of its log does not
// depend on the logs before it (see LogReader).
bool pathNamesRole(std::string_view path) noexcept;

// Reads one log as the run reads the file at `path`: the role from `path`, the per-log start
// values, then every line. readLogs feeds it from the file; tests and the fuzzer feed it bytes
// directly, cut anywhere: the store comes out the same however the bytes are cut.
class LogReader {
public:
    // Starts a log: logRole from the path ("CK" if the path upper-cased (letters a to z only)
    // contains "CK", then "NK" if it contains "NK"; if logRole is then still empty, "CK"),
    // gameCount 0, empty moveLine, firstMovePending true, and its column of moveTable begun
    // afresh. With `starts`, where each game of the log begins is kept there as the lines are
    // read (LogStarts::begin, gameClosed, and ended once the log is finished); the bytes fed are
    // then taken as the log's from its first byte on. Throws std::bad_alloc.
    LogReader(Store& store, std::string_view path, LogStarts* starts = nullptr);
    LogReader(const LogReader&) = delete;
    LogReader& operator=(const LogReader&) = delete;

    // Reads the lines that `bytes` completes. Returns false once the log has ended (byte 26 at
    // the start of a line); stop feeding then. Throws what Parser throws.
    bool feed(std::string_view bytes);
    // The log is complete: reads its last line, keeps the last line's fields in the store and
    // advances fileCount. Throws what Parser throws.
    void finish();
    // The log failed part way: keeps the last line's fields; fileCount stays.
    // Throws std::bad_alloc only.
    void abandon();

    // Whether the log had a line (and so set the last line's fields).
    bool sawLine() const noexcept { return lines_.handedOut(); }

private:
    class KeepStarts;

    void close();
    // feed() and the reading of the last line in finish(), keeping where the games begin
    // (log_reader_starts.cpp).
    bool feedKeepingStarts(std::string_view bytes);
    void finishKeepingStarts();
    // An end record on the line before `next` (in the chunk being fed; null: no line follows).
    void gameClosing(const char* next);

    Store& store_;
    LineSplitter lines_;
    bool closed_ = false;
    LogStarts* const starts_;
    // With starts_ only: the lines handed out, the bytes fed before the chunk being fed, and it.
    std::uint64_t lineCount_ = 0;
    std::uint64_t fed_ = 0;
    const char* chunk_ = nullptr;
};

} // namespace ruk
