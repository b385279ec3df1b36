/*
 * Decides when changed logs are due to be read again and words the status line's messages about
 * it. The times given to changed(), started(), ended() and dropped() are kept as a few optional
 * marks, from which due() works out the next reading afresh at each call. The text functions share
 * no state with that: they build their strings from summaries and names passed in, through the
 * small helpers for counts, game lists and joined names.
 */
#include "ui/following.h"

#include <algorithm>

namespace ruk::ui {

void FollowTimes::changed(Time now) {
    // Only the first change since the last start or drop sets this mark; moving it with each
    // change would let steady writing put the reading off for ever.
    if (!firstChange_) {
        firstChange_ = now;
    }
    lastChange_ = now;
}

void FollowTimes::started() {
    // Cleared at the start, not the end, so a change that comes during the reading counts as new
    // and is read afterwards.
    firstChange_.reset();
    retryAt_.reset();
}

void FollowTimes::ended(Time now, bool failed) {
    lastEnded_ = now;
    if (failed) {
        retryAt_ = now + retry;
    }
}

void FollowTimes::dropped() noexcept {
    firstChange_.reset();
    retryAt_.reset();
}

std::optional<FollowTimes::Time> FollowTimes::due() const {
    std::optional<Time> at;
    if (firstChange_) {
        // With changes from 0 s on and the latest at 1.8 s, this is min(2.3, 2.0): due at 2.0 s.
        at = std::min(lastChange_ + quiet, *firstChange_ + spacing);
    }
    if (retryAt_) {
        at = at ? std::min(*at, *retryAt_) : *retryAt_;
    }
    if (at && lastEnded_) {
        // Applied last, so it holds back changes and retries alike.
        at = std::max(*at, *lastEnded_ + spacing);
    }
    return at;
}

std::size_t ReportSummary::disagreeing() const noexcept {
    return static_cast<std::size_t>(std::count(disagrees.begin(), disagrees.end(), true));
}

std::string withThousands(std::size_t number) {
    std::string digits = std::to_string(number);
    // Goes from the right, so positions still to come stay valid: 1234567 becomes 1234,567, then
    // 1,234,567.
    for (std::size_t at = digits.size(); at > 3; at -= 3) {
        digits.insert(at - 3, 1, ',');
    }
    return digits;
}

namespace {

// "194,001 games (388 more)"; `one` and `many` the words after the count.
std::string count(std::size_t now, std::size_t before, const char* one, const char* many) {
    std::string text = withThousands(now) + " " + (now == 1 ? one : many);
    // The larger is on the left in both subtractions, as an unsigned difference would wrap round.
    if (now > before) {
        text += " (" + withThousands(now - before) + " more)";
    } else if (now < before) {
        text += " (" + withThousands(before - now) + " fewer)";
    }
    return text;
}

// "game 3 now disagrees", "games 3 and 7 now disagree", "12 games now disagree, from game 3".
std::string gamesThat(const std::vector<std::size_t>& games, const char* one, const char* many) {
    // `games` must not be empty; its indexes count from 0, the text from 1.
    const std::string first = std::to_string(games.front() + 1);
    if (games.size() == 1) {
        return "game " + first + " " + one;
    }
    if (games.size() == 2) {
        return "games " + first + " and " + std::to_string(games[1] + 1) + " " + many;
    }
    return withThousands(games.size()) + " games " + many + ", from game " + first;
}

// "A", "A and B", "A and 2 other logs".
std::string joined(const std::vector<std::string>& names) {
    if (names.empty()) {
        return "A log";
    }
    if (names.size() == 1) {
        return names.front();
    }
    if (names.size() == 2) {
        return names[0] + " and " + names[1];
    }
    return names.front() + " and " + std::to_string(names.size() - 1) + " other logs";
}

} // namespace

std::string readAgainText(const ReportSummary& before, const ReportSummary& after, bool sameText) {
    std::string text = "Read again: " + count(after.games, before.games, "game", "games") + ", " +
                       count(after.disagreeing(), before.disagreeing(), "disagrees", "disagree");
    if (sameText) {
        return text + ": no change";
    }
    std::vector<std::size_t> nowDisagree;
    std::vector<std::size_t> noLonger;
    // Games in only one of the reports have nothing to be compared with and show in the counts
    // alone.
    const std::size_t both = std::min(before.disagrees.size(), after.disagrees.size());
    for (std::size_t game = 0; game < both; ++game) {
        if (after.disagrees[game] != before.disagrees[game]) {
            (after.disagrees[game] ? nowDisagree : noLonger).push_back(game);
        }
    }
    const char* between = ": ";
    if (!nowDisagree.empty()) {
        text += between + gamesThat(nowDisagree, "now disagrees", "now disagree");
        between = ", ";
    }
    if (!noLonger.empty()) {
        text += between + gamesThat(noLonger, "no longer disagrees", "no longer disagree");
    }
    return text;
}

std::string changedOnDiskText(const std::vector<std::string>& names) {
    return joined(names) + " changed on disk: F5 reads the logs again";
}

std::string cannotReadNowText(const std::string& name, const std::string& failure) {
    // Whole seconds: the division drops any fraction.
    return name + " cannot be read now (" + failure + "): tried again in " +
           std::to_string(FollowTimes::retry.count() / 1000) + " seconds";
}

std::string goneText(const std::vector<std::string>& names, bool edited) {
    std::string text =
        joined(names) + (names.size() > 1 ? " were" : " was") + " deleted or renamed";
    if (!edited) {
        text +=
            ": read again once " + std::string(names.size() > 1 ? "they are" : "it is") + " back";
    }
    return text;
}

} // namespace ruk::ui
