// What both windows' benchmarks time the same way, with no toolkit: a stopwatch, medians, and
// find and F5 on the report shown. Each benchmark hands in how its window paints and runs its
// messages.
#pragma once

#include "ui/form.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <string>
#include <vector>

namespace ruk::ui::bench {

inline double seconds(const std::function<void()>& work) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

inline double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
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
        finds.push_back(1000 * seconds([&] { form.find({lastDeal, true, true}); }));
        reloads.push_back(seconds([&] {
            form.reload();
            paint();
        }));
        pump();
    }
    return {median(finds), median(reloads)};
}

} // namespace ruk::ui::bench
