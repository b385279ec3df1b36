// What both windows' benchmarks time the same way, with no toolkit: stopwatches of wall and
// processor time, medians, the process's memory, and find and F5 on the report shown. Each
// benchmark hands in how its window paints and runs its messages.
#pragma once

#include "ui/form.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#ifdef _WIN32
#include <windows.h>

#include <psapi.h>
#else
#include <ctime>
#include <fstream>
#endif

namespace ruk::ui::bench {

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The processor time the whole process has taken so far (user and system, all its threads); on
// Windows in steps of 10 to 16 ms.
inline double processorSeconds() {
#ifdef _WIN32
    FILETIME created{};
    FILETIME ended{};
    FILETIME kernel{};
    FILETIME user{};
    if (!GetProcessTimes(GetCurrentProcess(), &created, &ended, &kernel, &user)) {
        return 0;
    }
    const auto hundredsOfNanoseconds = [](const FILETIME& time) {
        return static_cast<double>((static_cast<unsigned long long>(time.dwHighDateTime) << 32) |
                                   time.dwLowDateTime);
    };
    return (hundredsOfNanoseconds(kernel) + hundredsOfNanoseconds(user)) / 1e7;
#else
    timespec now{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
#endif
}

// The milliseconds of `work` as the goals of a key count them: processor time (a window's
// painting done by a display server elsewhere is not counted). On Windows, and under wine, the
// wall time instead, which is no less for work on the window's one thread: their processor
// clocks count in steps of 10 to 16 ms.
inline double processorMilliseconds(const std::function<void()>& work) {
#ifdef _WIN32
    return 1000 * seconds(work);
#else
    const double start = processorSeconds();
    work();
    return 1000 * (processorSeconds() - start);
#endif
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The process's memory: what it holds now and the most it has held (resident set, or working set
// on Windows), in bytes.
struct Memory {
    double now = 0;
    double peak = 0;
};

inline Memory memory() {
    Memory m;
#ifdef _WIN32
    PROCESS_MEMORY_COUNTERS counters{};
    if (GetProcessMemoryInfo(GetCurrentProcess(), &counters, sizeof counters)) {
        m.now = static_cast<double>(counters.WorkingSetSize);
        m.peak = static_cast<double>(counters.PeakWorkingSetSize);
    }
#else
    std::ifstream status("/proc/self/status");
    std::string key;
    while (status >> key) {
        double kb = 0;
        if (key == "VmRSS:" && status >> kb) {
            m.now = kb * 1024;
        } else if (key == "VmHWM:" && status >> kb) {
            m.peak = kb * 1024;
        }
    }
#endif
    return m;
}

struct FindAndReload {
    double findMilliseconds = 0; // the last deal line, looked for from the start
    double reloadSeconds = 0;    // F5: read again and shown
};

// The medians of `runs` finds of the report's last deal line from its start, and of as many F5,
// each followed by `paint`; `pump` runs the window's messages in between.
inline FindAndReload timeFindAndReload(Form& form, int runs, const std::function<void()>& paint,
                                       const std::function<void()>& pump) {
    Editor& editor = form.editor();
    const std::string lastDeal = lineText(editor, static_cast<std::size_t>(editor.LineCount() - 6));
    std::vector<double> finds;
    std::vector<double> reloads;
    for (int run = 0; run < runs; ++run) {
        editor.GotoPos(0);
        finds.push_back(processorMilliseconds([&] { form.find({lastDeal, true, true}); }));
        reloads.push_back(seconds([&] {
            form.reload();
            paint();
        }));
        pump();
    }
    return {median(finds), median(reloads)};
}

// What the benchmarks time once after each Open, in processor milliseconds: the first letter
// typed (where the caret is after Open, the report's start), the first Ctrl+End, and then
// Shift+F8 from the start round to the last disagreeing game and F8 from there round to the first.
struct FirstKeys {
    std::vector<double> letter;
    std::vector<double> end;
    std::vector<double> previousRound;
    std::vector<double> nextRound;
};

// Times the first keys of FirstKeys on the report just opened and adds them to `keys`: `type`
// types a letter, `controlEnd` presses Ctrl+End, each followed by `paint`.
inline void timeFirstKeys(Form& form, FirstKeys& keys, const std::function<void()>& type,
                          const std::function<void()>& controlEnd,
                          const std::function<void()>& paint, const std::function<void()>& pump) {
    Editor& editor = form.editor();
    keys.letter.push_back(processorMilliseconds([&] {
        type();
        paint();
    }));
    editor.Undo();
    pump();
    keys.end.push_back(processorMilliseconds([&] {
        controlEnd();
        paint();
    }));
    editor.GotoPos(0);
    paint();
    pump();
    keys.previousRound.push_back(processorMilliseconds([&] {
        form.run([&] { form.perform(Command::previousDisagreement); });
        paint();
    }));
    pump();
    keys.nextRound.push_back(processorMilliseconds([&] {
        form.run([&] { form.perform(Command::nextDisagreement); });
        paint();
    }));
    pump();
    editor.GotoPos(0);
    paint();
    pump();
}

// What the status line costs a caret move, in processor milliseconds (wall time under wine, as
// processorMilliseconds counts): the caret put on a move of a game it was not in (that game's
// records read again from each log), on the next move of the same game (its records kept), and
// after the last game (the summary). Medians and the most of each.
struct CaretMoves {
    double intoGame = 0;
    double intoGameMost = 0;
    double withinGame = 0;
    double withinGameMost = 0;
    double summary = 0;
};

// What the status line's text alone costs for the same places (Form::caretStatus, the caret put
// there untimed): the same five.
inline CaretMoves timeCaretStatus(Form& form, int moves) {
    Editor& editor = form.editor();
    const ReportMarks& marks = form.marks().marks();
    std::vector<double> into;
    std::vector<double> within;
    std::vector<double> summary;
    const std::size_t games = marks.games();
    for (int move = 0; move < moves && games > 0; ++move) {
        const std::size_t block =
            static_cast<std::size_t>(move) * games / static_cast<std::size_t>(moves);
        const std::size_t log = static_cast<std::size_t>(move) % marks.logNames().size();
        const auto line = static_cast<Scintilla::Line>(marks.blocks().block(block).line + 2 + log);
        const Scintilla::Position start = editor.PositionFromLine(line);
        const auto timed = [&](Scintilla::Position at, std::vector<double>& times) {
            editor.SetEmptySelection(at);
            times.push_back(processorMilliseconds([&] { static_cast<void>(form.caretStatus()); }));
        };
        timed(start, into);
        timed(std::min(start + 1, editor.LineEndPosition(line)), within);
        timed(editor.Length(), summary);
    }
    if (into.empty()) {
        return {};
    }
    return {median(into), *std::max_element(into.begin(), into.end()), median(within),
            *std::max_element(within.begin(), within.end()), median(summary)};
}

// Times `moves` caret moves of each kind on the report shown, spread over its games: each puts
// the caret with `place` (which also runs what the window does when its caret moves, the status
// line included), then `paint`.
inline CaretMoves timeCaretMoves(Form& form, int moves,
                                 const std::function<void(Scintilla::Position)>& place,
                                 const std::function<void()>& paint) {
    Editor& editor = form.editor();
    const ReportMarks& marks = form.marks().marks();
    std::vector<double> into;
    std::vector<double> within;
    std::vector<double> summary;
    const std::size_t games = marks.games();
    for (int move = 0; move < moves && games > 0; ++move) {
        const std::size_t block =
            static_cast<std::size_t>(move) * games / static_cast<std::size_t>(moves);
        const std::size_t log = static_cast<std::size_t>(move) % marks.logNames().size();
        const auto line = static_cast<Scintilla::Line>(marks.blocks().block(block).line + 2 + log);
        const Scintilla::Position start = editor.PositionFromLine(line);
        into.push_back(processorMilliseconds([&] {
            place(start);
            paint();
        }));
        within.push_back(processorMilliseconds([&] {
            place(std::min(start + 1, editor.LineEndPosition(line)));
            paint();
        }));
        summary.push_back(processorMilliseconds([&] {
            place(editor.Length());
            paint();
        }));
    }
    if (into.empty()) {
        return {};
    }
    return {median(into), *std::max_element(into.begin(), into.end()), median(within),
            *std::max_element(within.begin(), within.end()), median(summary)};
}

// Times caret moves (timeCaretMoves) on the report shown, with the status line following the
// caret and then without, and prints one line: the report's lines, its games and its disagreeing
// games; then, in milliseconds, with the status line the median and the most of a move into a
// game, the median and the most of a move within it, and the median of a move to the summary;
// the same five without it; and the same five of the status line's text alone
// (timeCaretStatus).
inline void printCaretMoves(Form& form, int moves,
                            const std::function<void(Scintilla::Position)>& place,
                            const std::function<void()>& paint) {
    form.setStatusFollowsCaret(true);
    const CaretMoves with = timeCaretMoves(form, moves, place, paint);
    form.setStatusFollowsCaret(false);
    const CaretMoves without = timeCaretMoves(form, moves, place, paint);
    const CaretMoves alone = timeCaretStatus(form, moves);
    form.setStatusFollowsCaret(true);
    const ReportMarks& marks = form.marks().marks();
    std::printf("%ld %zu %zu %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f %.3f "
                "%.3f %.3f\n",
                static_cast<long>(form.editor().LineCount() - 1), marks.games(),
                marks.disagreeingGames(), with.intoGame, with.intoGameMost, with.withinGame,
                with.withinGameMost, with.summary, without.intoGame, without.intoGameMost,
                without.withinGame, without.withinGameMost, without.summary, alone.intoGame,
                alone.intoGameMost, alone.withinGame, alone.withinGameMost, alone.summary);
}

} // namespace ruk::ui::bench
