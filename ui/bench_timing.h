// What both windows' benchmarks time the same way, with no toolkit: stopwatches of wall and
// processor time, medians, the process's memory, and find and F5 on the report shown. Each
// benchmark hands in how its window paints and runs its messages.
#pragma once

#include "ui/form.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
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

} // namespace ruk::ui::bench
