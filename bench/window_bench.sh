#!/usr/bin/env bash
# The window next to ruk-report on the same logs: the time from the chosen files to the report
# shown in Testo (offscreen platform), and `ruk-report -o` writing the same report, for logs that
# give about 100,000, 1,000,000 and 10,000,000 report lines (one series seen by its CK and NK
# players, the NK player misreading one move in about a third of the games). Warm cache, median of several runs;
# the window's runs are repeated Opens in one process. Goals: the window at most 1.2
# times ruk-report's time; showing the report with its marks and margin at most 1.2 times showing it
# without them. Then the time of one key press in the middle of the report, with the marks
# following the edit and without, Return near the top, the first keys after an Open (a letter,
# Ctrl+End, Shift+F8 and F8 round the end), the window's memory next to the report's size, and
# what judging the games costs without the window: the whole report once, and again around one
# edited line. Keys are timed in processor time (goal: at most 16 ms each). Last, a letter and a
# caret move at the end of ten million lines, with a screen reader listening and without. And
# following: copies of the 1,000,000-line logs, each written one more game every 0.2 s for a
# minute (RUK_FOLLOW_SECONDS) while the window follows them and the caret moves every 0.1 s:
# each caret move (goal: at most 16 ms), the longest the window's thread is held up, and what
# each reading by itself costs against F5 on the same logs (goal: no more). And the status line:
# the processor time of a caret move at 1,000,000 and 10,000,000 report lines, onto a move of
# another game (its records read again), onto the next move of the same game and to the summary,
# with the status line following the caret and without (goal: the status line at most 2 ms).
# Usage: bash bench/window_bench.sh [RUNS] [following|caret|records]     (needs python3,
# xvfb-run, dbus-run-session and at-spi2-core; builds the release preset). "following", "caret":
# that part alone. "records" instead: F12 on RUNS games spread over the report of 1.6 GB of logs,
# each from the key to the window "Records of game N" painted (goal: at most 50 ms), offscreen and
# on an X display.
# On two processors of their own: taskset -c 12,13 bash bench/window_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
part=${2:-all}

cmake --preset release >/dev/null
cmake --build --preset release --target ruk-report ruk-window-bench >/dev/null
report_exe=build/release/ruk-report
window_exe=build/release/ui/qt/ruk-window-bench

# shellcheck source=bench/window_logs.sh
. bench/window_logs.sh

if [ "$part" = following ]; then
    print_following "$window_exe"
    exit 0
fi
if [ "$part" = caret ]; then
    print_caret_moves "$window_exe"
    exit 0
fi
if [ "$part" = records ]; then
    # Offscreen, then on an X display of its own.
    print_records "the Qt window, offscreen" "$window_exe" "$runs" env QT_QPA_PLATFORM=offscreen
    print_records "the Qt window on an X display (Xvfb)" "$window_exe" "$runs" \
        xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb
    exit 0
fi

for size in ${RUK_BENCH_SIZES:-43 435 1660-short}; do
    window_logs "$size"
    out=$(mktemp /tmp/ruk-window-bench.XXXXXX)
    times=()
    for _ in $(seq "$runs"); do
        times+=("$(seconds "$report_exe" -o "$out" "${logs[@]}")")
    done
    report_t=$(printf '%s\n' "${times[@]}" | median)
    lines=$(wc -l <"$out")
    rm -f "$out"
    read -r window_t marked_t window_lines core_t letter_t letter_marked_t break_t \
        break_marked_t games disagreeing judge_ms edit_us add_us letter_top_t letter_end_t \
        find_ms reload_t break_top_t first_letter_t first_end_t previous_round_t next_round_t \
        report_bytes no_report open_peak opened session_peak session_now \
        < <("$window_exe" "$runs" "${logs[@]}")
    echo "$(logs_named "$size"), $lines report lines (window shows $window_lines)," \
        "$games games of which $disagreeing disagree:"
    printf '  ruk-report -o  %6.3f s  (process, reading, report, writing and syncing the file)\n' \
        "$report_t"
    printf '  window         %6.3f s  (%.2f x ruk-report)\n' "$window_t" \
        "$(echo "$window_t / $report_t" | bc -l)"
    printf '    of which analysis and report %.3f s, showing it in Testo %.3f s\n' "$core_t" \
        "$(echo "$window_t - $core_t" | bc -l)"
    printf '  window, marked %6.3f s  (%.3f x unmarked; marking %.3f s)\n' "$marked_t" \
        "$(echo "$marked_t / $window_t" | bc -l)" "$(echo "$marked_t - $window_t" | bc -l)"
    printf '  a key press in the middle: letter %.2f ms marked, %.2f ms unmarked;' \
        "$letter_marked_t" "$letter_t"
    printf ' line break %.2f ms marked, %.2f ms unmarked\n' "$break_marked_t" "$break_t"
    printf '  a letter, marked, at the top %.2f ms, at the end %.2f ms (goal: at most 16 ms)\n' \
        "$letter_top_t" "$letter_end_t"
    printf '  find of the last deal line from the start %.2f ms (goal: under 100 ms)\n' "$find_ms"
    printf '  F5, read again and shown with marks %.3f s (goal: no slower than Open, %.3f s)\n' \
        "$reload_t" "$marked_t"
    print_first_keys "$break_top_t" "$first_letter_t" "$first_end_t" "$previous_round_t" \
        "$next_round_t"
    print_memory "$report_bytes" "$no_report" "$open_peak" "$opened" "$session_peak" \
        "$session_now"
    printf '  judging the report without the window: all of it %.1f ms; again around an edited' \
        "$judge_ms"
    printf ' line %.1f us, around an added line %.1f us\n' "$edit_us" "$add_us"
done

print_following "$window_exe"

print_caret_moves "$window_exe"

# Ten million lines: the 1,000,000-line report over again. Qt's accessibility needs a real
# platform: the window on an X display of its own (Xvfb, the xcb platform), with no D-Bus session
# (nobody listening), then in a D-Bus session of its own with accessibility switched on as a desktop
# switches it on for a screen reader, as tests/ui/atspi_test.sh runs it.
window_logs 435
# (The session's accessibility registry prints to standard output too.)
on_display() { xvfb-run -a -s "-screen 0 1280x1024x24" env QT_QPA_PLATFORM=xcb "$@"; }
read -r quiet_lines quiet_shown quiet_letter quiet_down first_ms \
    < <(DBUS_SESSION_BUS_ADDRESS=disabled: on_display "$window_exe" --no-screen-reader \
        "${logs[@]}" 2>/dev/null)
read -r heard_lines heard_shown heard_letter heard_down heard_events < <(on_display \
    dbus-run-session -- bash -c 'dbus-send --session --print-reply --dest=org.a11y.Bus \
        /org/a11y/bus org.freedesktop.DBus.Properties.Set string:org.a11y.Status \
        string:IsEnabled variant:boolean:true >/dev/null && exec "$@"' screen-reader \
    "$window_exe" --screen-reader "${logs[@]}" 2>/dev/null | grep -E '^[0-9]+ ')
echo "$quiet_lines report lines, on an X display (Xvfb), a screen reader listening and not:"
printf '  shown, marked %.3f s listening, %.3f s not\n' "$heard_shown" "$quiet_shown"
printf '  a letter at the end %.2f ms listening (%s events heard), %.2f ms not\n' \
    "$heard_letter" "$heard_events" "$quiet_letter"
printf '  Down at the end %.2f ms listening, %.2f ms not (goal: at most 16 ms)\n' \
    "$heard_down" "$quiet_down"
printf '  a screen reader first asking with the report shown %.0f ms (its index made)\n' \
    "$first_ms"
[ "$heard_lines" = "$quiet_lines" ] || echo "  (but $heard_lines lines listening)"
