// Following the logs as they change: when the window reads them again by itself, and what it says
// in its status line about it. No toolkit and no clock: every call is told the time, so that the
// rules can be checked against a clock of one's own.
//
// A change of a log is read once no log has changed for half a second (quiet), or at the latest
// two seconds (spacing) after the first change not yet read, so that logs written without a pause
// are still followed; never less than two seconds after the previous reading ended, so that the
// person has the window between readings. A reading that could not read a log is tried again two
// seconds (retry) after it ended, or at the next change, whichever comes first.
#pragma once

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

namespace ruk::ui {

class FollowTimes {
public:
    using Clock = std::chrono::steady_clock;
    using Time = Clock::time_point;
    static constexpr std::chrono::milliseconds quiet{500};
    static constexpr std::chrono::milliseconds spacing{2000};
    static constexpr std::chrono::milliseconds retry{2000};

    // A followed log changed at `now` (its size, its last write, or which file its name names).
    void changed(Time now);
    // A reading (by hand or by itself) started: what had changed until then is being read.
    void started();
    // A reading ended at `now`, read or not; `failed` when a log could not be read.
    void ended(Time now, bool failed = false);
    // Forgets what was to be read (the person was told instead).
    void dropped() noexcept;

    // When to read next, if there is anything to read.
    std::optional<Time> due() const;
    // A reading is due by `now`.
    bool dueBy(Time now) const {
        const std::optional<Time> at = due();
        return at && *at <= now;
    }

private:
    std::optional<Time> firstChange_;
    Time lastChange_{};
    std::optional<Time> lastEnded_;
    std::optional<Time> retryAt_;
};

// What a report looks like, to say how a reading changed it: its number of games and which of
// them disagree.
struct ReportSummary {
    std::size_t games = 0;
    std::vector<bool> disagrees; // by game, from 0
    std::size_t disagreeing() const noexcept;
};

// "194,001". Throws std::bad_alloc only.
std::string withThousands(std::size_t number);

// After the logs were read again: "Read again: 194,001 games (388 more), 58,700 disagree (82
// more)", each bracket left out where the count is the same (and "fewer" where it went down);
// then the games that were there before and whose logs now disagree or no longer do ("game 3 now
// disagrees", "games 3 and 7 no longer disagree", "12 games now disagree, from game 3"); or
// ": no change" when `sameText` (the report's bytes are those shown before). Throws
// std::bad_alloc only.
std::string readAgainText(const ReportSummary& before, const ReportSummary& after, bool sameText);

// "NAME changed on disk: F5 reads the logs again" ("A and B", "A and 2 other logs" for more).
// These three throw std::bad_alloc only.
std::string changedOnDiskText(const std::vector<std::string>& names);
// "NAME cannot be read now (I/O error 32): tried again in 2 seconds".
std::string cannotReadNowText(const std::string& name, const std::string& failure);
// "NAME was deleted or renamed: read again once it is back" (names as changedOnDiskText joins
// them); with `edited`, only "NAME was deleted or renamed": the text is not read again by itself.
std::string goneText(const std::vector<std::string>& names, bool edited);

} // namespace ruk::ui
