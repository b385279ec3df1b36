// How: each thread takes the next log in order. A log that can be read ahead is read into a
// store of its own and merged into the run's store once every log before it is merged; merging
// moves its column of moves in whole and writes its deal cells over the earlier ones, in order.
//
// What a log inherits from the one before it, and how that stays exact:
//   - its role: a log whose path names a role ("CK" or "NK") sets it from the path, whatever
//     came before. A log whose path names none keeps the role that the log before it ended
//     with, so it is read in turn: once every log before it is merged, straight into the run's
//     store;
//   - the first player, for the games it closes before its first turn record: a log read ahead
//     starts with the first player unknown (empty), and the merge gives those games the first
//     player that the run had when the log began;
//   - everything else starts afresh with each log (gameCount, moveLine, firstMovePending), or
//     is simply the later log's (the last line's fields, when it had a line).
// Only regular files are read ahead. A pipe or a device (a named pipe, /dev/stdin, a device on
// Windows) is read in turn, since opening it early, or twice at once, would change what it gives.
//
// When a log is opened: only once every log before it was opened without error, and every one
// of them that is not a regular file was read to its end (LaterLogsMayOpen). So nothing is opened
// that reading one after the other would not have opened (a log after one that fails; on
// Windows, the share mode then shuts writers out of it), and no log is opened while a pipe or a
// device before it is still being read, when whoever feeds it could still change the log.
//
// Errors: a log's error is kept with its result and raised when its turn to be merged comes,
// after merging what it read; then no later log is merged and the threads stop. So the error and
// the store are those of reading one after the other.
#include "analysis/side_by_side.h"

#include "analysis/log_file.h"
#include "analysis/log_reader.h"
#include "platform/thread_priority.h"

#include <condition_variable>
#include <exception>
#include <filesystem>
#include <memory>
#include <mutex>
#include <thread>

namespace ruk {

namespace {

// False also when it cannot be told (the file is then read in its turn, where opening it gives
// the error).
bool isRegularFile(const std::string& path) noexcept {
    try {
        // Through char8_t: UTF-8 on Windows, the bytes as they are elsewhere. A name that is not
        // UTF-8 throws on Windows.
        std::error_code error;
        const auto status = std::filesystem::status(
            std::filesystem::path(std::u8string(path.begin(), path.end())), error);
        return !error && status.type() == std::filesystem::file_type::regular;
    } catch (const std::exception&) {
        return false;
    }
}

// A log read into a store of its own.
struct Ahead {
    Store store;
    bool sawLine = false;
    std::exception_ptr error;
};

// The games that a log read on its own closed before its first turn record, with the first player
// unknown (empty), get the first player that the run had when the log began. They are its first
// games: once known, the first player is never empty again.
void giveFirstPlayer(DealTable& own, std::size_t closedGames, std::string_view firstPlayer) {
    for (std::size_t game = 0; game < closedGames && own.cell(game, firstPlayerCell).empty();
         ++game) {
        own.set(game, firstPlayerCell, firstPlayer);
    }
}

class SideBySide {
public:
    SideBySide(Store& store, const std::vector<std::string>& paths, unsigned threads,
               const ReadControl* control)
        : store_(store), paths_(paths), control_(control), window_(threads + 1),
          ahead_(paths.size()) {
        // As many as there can be logs taken and not yet merged at once, plus one.
        spareTables_.reserve(window_ + 1);
    }

    void run(unsigned threads) {
        std::vector<std::thread> helpers;
        try {
            helpers.reserve(threads);
            for (unsigned i = 1; i < threads; ++i) {
                helpers.emplace_back([this] {
                    if (control_ != nullptr && control_->background) {
                        platform::lowerThreadPriority(); // not taken from this thread on Windows
                    }
                    work();
                });
            }
        } catch (...) {
            // No more threads to be had: the ones there are do the work.
        }
        work();
        for (std::thread& t : helpers) {
            t.join();
        }
        if (error_) {
            std::rethrow_exception(error_);
        }
    }

private:
    // Takes logs until there are none left or the run has failed. Never throws.
    void work() noexcept {
        std::unique_ptr<char[]> buffer;
        try {
            buffer = std::make_unique_for_overwrite<char[]>(readBufferSize);
        } catch (...) {
            fail(std::current_exception());
            return;
        }
        const std::span<char> bytes(buffer.get(), readBufferSize);
        std::unique_lock lock(mutex_);
        for (;;) {
            // Not too far ahead of the merged logs, so that few stores of their own wait at once.
            changed_.wait(lock, [this] {
                return stopped_ || next_ >= paths_.size() || next_ < merged_ + window_;
            });
            if (stopped_ || next_ >= paths_.size()) {
                return;
            }
            const std::size_t i = next_++;
            const std::string& path = paths_[i];
            const bool inTurn = merged_ == i && !holding_;
            lock.unlock();
            if (!inTurn && pathNamesRole(path) && isRegularFile(path)) {
                lock.lock();
                changed_.wait(lock, [this, i] { return stopped_ || mayOpen_ >= i; });
                if (stopped_) {
                    return;
                }
                lock.unlock();
                readAhead(i, bytes);
                lock.lock();
            } else {
                lock.lock();
                readInTurn(lock, i, bytes);
            }
            mergeReady(lock);
        }
    }

    void readAhead(std::size_t i, std::span<char> bytes) noexcept {
        std::unique_ptr<Ahead> log;
        try {
            log = std::make_unique<Ahead>();
            log->store.firstPlayer = {}; // unknown until the log's first turn record
            takeSpareTable(log->store.dealTable);
            Opened opened(*this, i);
            readLogFile(log->store, paths_[i], bytes, log->sawLine, &cancelled_, &opened, control_,
                        i);
        } catch (...) {
            if (!log) {
                fail(std::current_exception());
                return;
            }
            log->error = std::current_exception();
        }
        std::lock_guard lock(mutex_);
        ahead_[i] = std::move(log);
    }

    // Reads log i straight into the run's store, once every log before it is merged.
    void readInTurn(std::unique_lock<std::mutex>& lock, std::size_t i, std::span<char> bytes) {
        changed_.wait(lock, [this, i] { return stopped_ || (merged_ == i && !holding_); });
        if (stopped_) {
            return;
        }
        holding_ = true;
        lock.unlock();
        std::exception_ptr error;
        try {
            bool sawLine = false;
            Opened opened(*this, i);
            readLogFile(store_, paths_[i], bytes, sawLine, &cancelled_, &opened, control_, i);
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        holding_ = false;
        if (error) {
            failLocked(error);
        } else {
            ++merged_;
        }
        changed_.notify_all();
    }

    // Merges, in order, the logs read ahead whose turn has come.
    void mergeReady(std::unique_lock<std::mutex>& lock) noexcept {
        while (!stopped_ && !holding_ && merged_ < paths_.size() && ahead_[merged_]) {
            const std::unique_ptr<Ahead> log = std::move(ahead_[merged_]);
            holding_ = true;
            lock.unlock();
            std::exception_ptr error = log->error;
            try {
                mergeLog(store_, log->store, log->sawLine);
            } catch (...) {
                error = std::current_exception();
            }
            lock.lock();
            holding_ = false;
            if (spareTables_.size() < spareTables_.capacity()) { // never grows: cannot throw
                log->store.dealTable.clear();
                spareTables_.push_back(std::move(log->store.dealTable));
            }
            if (error) {
                failLocked(error);
            } else {
                ++merged_;
            }
        }
        changed_.notify_all();
    }

    // Log i tells that the logs after it may be opened.
    class Opened final : public LaterLogsMayOpen {
    public:
        Opened(SideBySide& run, std::size_t i) : run_(run), i_(i) {}
        void laterLogsMayOpen() noexcept override {
            std::lock_guard lock(run_.mutex_);
            run_.mayOpen_ = i_ + 1; // in order: log i opens only once mayOpen_ reaches i
            run_.changed_.notify_all();
        }

    private:
        SideBySide& run_;
        std::size_t i_;
    };

    // A deal table that an earlier log read ahead filled and that was merged: its rows' memory
    // is already in use by the process, so filling it again costs no page faults.
    void takeSpareTable(DealTable& table) {
        std::lock_guard lock(mutex_);
        if (!spareTables_.empty()) {
            table = std::move(spareTables_.back());
            spareTables_.pop_back();
        }
    }

    void fail(std::exception_ptr error) noexcept {
        std::lock_guard lock(mutex_);
        failLocked(std::move(error));
        changed_.notify_all();
    }

    void failLocked(std::exception_ptr error) noexcept {
        if (!error_) {
            error_ = std::move(error);
        }
        stopped_ = true;
        cancelled_ = true;
    }

    Store& store_;
    const std::vector<std::string>& paths_;
    const ReadControl* const control_;
    // Logs that may be taken and not yet merged at once: one per thread, so that few stores of
    // their own wait, and one more, so that a thread done with its log while the one before is
    // still being read takes the next instead of waiting (the first logs of a run, whose stores
    // get fresh memory, take up to twice as long as the others).
    const std::size_t window_;

    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;    // the next log to take
    std::size_t merged_ = 0;  // logs in the run's store so far
    std::size_t mayOpen_ = 0; // logs before this one were opened, and pipes before it read out
    bool holding_ = false;    // a thread is writing into the run's store
    bool stopped_ = false;    // the run failed: take and merge no more logs
    std::exception_ptr error_;
    std::atomic<bool> cancelled_{false};
    std::vector<std::unique_ptr<Ahead>> ahead_; // logs read ahead, waiting for their turn
    std::vector<DealTable> spareTables_;
};

} // namespace

void mergeLog(Store& run, Store& own, bool sawLine) {
    run.moveTable.putColumn(static_cast<std::size_t>(run.fileCount), own.moveTable.takeColumn(0));
    giveFirstPlayer(own.dealTable, static_cast<std::size_t>(own.gameCount), run.firstPlayer);
    run.dealTable.overlay(own.dealTable);
    run.moveLine = std::move(own.moveLine);
    run.gameCount = own.gameCount;
    run.fileCount += own.fileCount; // 1 when it was finished, 0 when it failed
    run.firstMovePending = own.firstMovePending;
    if (!own.firstPlayer.empty()) {
        run.firstPlayer = own.firstPlayer;
    }
    run.logRole = std::move(own.logRole);
    if (sawLine) {
        run.firstField = std::move(own.firstField);
        run.kindField = std::move(own.kindField);
        run.codeField = std::move(own.codeField);
        run.dataField = std::move(own.dataField);
    }
}

void readLogsSideBySide(Store& store, const std::vector<std::string>& paths, unsigned threads,
                        const ReadControl* control) {
    if (control != nullptr && control->starts != nullptr) {
        control->starts->reset(paths.size()); // each log then fills its own, on any thread
    }
    SideBySide(store, paths, threads, control).run(threads);
}

} // namespace ruk
