// What both windows' benchmarks time of F12, with no toolkit: the window "Records of game N"
// shown for games spread over the report, each from the key to the records painted. The caret
// is put where a person looking into a disagreement puts it: on the first boxed move of the
// game's first marked move line, or on the first move of its last log's. Each benchmark hands in
// how its window presses F12, paints the records and runs its messages.
#pragma once

#include "ui/bench_timing.h"
#include "ui/testo_lines.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace ruk::ui::bench {

struct RecordsFigures {
    double firstMilliseconds = 0;  // the first F12, which makes the window
    std::vector<double> wall;      // each later one, in wall milliseconds
    std::vector<double> processor; // and in the process's processor milliseconds
};

// The caret on the game whose block is `block` (from 0), as above.
inline void putCaretOnAMove(Form& form, std::size_t block) {
    Editor& editor = form.editor();
    const ReportMarks& marks = form.marks().marks();
    const TestoLines lines(editor);
    const std::size_t deal = marks.blocks().block(block).line;
    const std::size_t logs = marks.logNames().size();
    std::size_t line = deal + 1 + logs;
    std::size_t column = 0;
    for (std::size_t log = 0; log < logs; ++log) {
        const ReportMarks::Line shown = marks.line(lines, deal + 2 + log);
        if (!shown.differences.changed.empty()) {
            line = deal + 2 + log;
            column = shown.differences.changed.front().from;
            break;
        }
    }
    editor.GotoPos(editor.PositionFromLine(static_cast<Scintilla::Line>(line)) +
                   static_cast<Scintilla::Position>(column));
}

// F12 on `count` games spread evenly over the report, its first and its last included, after a
// first F12 on its middle game; `press` presses F12 in the report, `paint` paints the records
// window, `pump` runs the messages between them (untimed).
inline RecordsFigures timeRecords(Form& form, int count, const std::function<void()>& press,
                                  const std::function<void()>& paint,
                                  const std::function<void()>& pump) {
    RecordsFigures figures;
    const std::size_t games = form.marks().marks().games();
    if (games == 0) {
        return figures;
    }
    const auto f12 = [&] {
        press();
        paint();
    };
    putCaretOnAMove(form, games / 2);
    pump();
    figures.firstMilliseconds = 1000 * seconds(f12);
    pump();
    for (int i = 0; i < count; ++i) {
        const std::size_t block = count > 1 ? (games - 1) * static_cast<std::size_t>(i) /
                                                  static_cast<std::size_t>(count - 1)
                                            : 0;
        putCaretOnAMove(form, block);
        pump();
        const double start = processorSeconds();
        figures.wall.push_back(1000 * seconds(f12));
        figures.processor.push_back(1000 * (processorSeconds() - start));
        pump();
    }
    return figures;
}

// Prints the line that both benchmarks print for F12: the report's games and lines; the
// milliseconds of the first F12, the median and the largest of the others in wall time, and their
// median and largest in processor time; how many were timed. `shownTitle` is the records
// window's title at the end, which must be the last game's. Returns the program's exit status.
inline int printRecords(Form& form, const RecordsFigures& figures, const std::string& shownTitle) {
    const std::string lastTitle = "Records of game " + std::to_string(form.marks().marks().games());
    if (figures.wall.empty() || shownTitle != lastTitle) {
        std::fputs("no records shown\n", stderr);
        return 1;
    }
    const auto most = [](const std::vector<double>& v) {
        return *std::max_element(v.begin(), v.end());
    };
    std::printf("%zu %ld %.3f %.3f %.3f %.3f %.3f %zu\n", form.marks().marks().games(),
                static_cast<long>(form.editor().LineCount() - 1), figures.firstMilliseconds,
                median(figures.wall), most(figures.wall), median(figures.processor),
                most(figures.processor), figures.wall.size());
    std::fflush(stdout);
    return 0;
}

} // namespace ruk::ui::bench
