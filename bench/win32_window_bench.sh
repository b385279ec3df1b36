#!/usr/bin/env bash
# The native window ruk.exe next to ruk-report.exe on the same logs, both under wine: the time
# from the chosen files to the report shown in Testo (the real window on a private X display),
# and `ruk-report.exe -o` writing the same report, for logs that give about 100,000, 1,000,000
# and 10,000,000 report lines (one series seen by its CK and NK players, the NK player's log going
# astray in about 30% of the games). Warm cache, median of several runs; the window's runs are
# repeated Opens in one process. Goals: the window at most 1.5 times ruk-report.exe's time; showing
# the report with its marks and margin at most 1.2 times showing it without them. Then the time of
# one key press in the middle of the report, with the marks following the edit and without,
# Return near the top, the first keys after an Open (a letter, Ctrl+End, Shift+F8 and F8 round the
# end), and the window's memory (its working set, as wine counts it) next to the report's size.
# Keys are timed in wall time, which is no less than the processor time that the goal counts
# (at most 16 ms each): wine's processor clocks count in steps of 10 ms. Last, following the
# 1,000,000-line logs as they grow, and the status line's cost of a caret move at 1,000,000 and
# 10,000,000 report lines (goal: at most 2 ms), as bench/window_bench.sh does.
#
# Usage: bash bench/win32_window_bench.sh [RUNS] [following|caret|records]   ("following",
# "caret": that part alone; "records" instead: F12 on RUNS games of 1.6 GB of logs, as
# bench/window_bench.sh)
# Needs python3, mingw-w64, wine, Xvfb and openbox (scripts/deps.sh); builds the preset
# "windows-release".
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
runs=${1:-5}
part=${2:-all}

cmake --preset windows-release >/dev/null
cmake --build --preset windows-release --target ruk-report ruk-win32-window-bench >/dev/null
build=$root/build/windows-release
report_exe=$build/ruk-report.exe
window_exe=$build/ui/win32/ruk-win32-window-bench.exe

# shellcheck source=scripts/wine.sh
. "$root/scripts/wine.sh"
find_wine
[ -n "$wine" ] || { echo "no wine64 loader found (install wine64)" >&2; exit 1; }

# A private wine prefix and X display.
work=$(mktemp -d /tmp/ruk-win32-bench.XXXXXX)
# shellcheck source=tests/x11.sh
. "$root/tests/x11.sh"
cleanup() {
    WINEPREFIX="$work/prefix" timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
export WINEPREFIX="$work/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
start_display "$work"
# Sets up the prefix; the runs then follow each other while the wine server is still up.
"$wine" "$report_exe" -o "$work/warm-up.txt" examples/match42_CK.log >/dev/null 2>&1 || true

# shellcheck source=bench/window_logs.sh
. bench/window_logs.sh

if [ "$part" = following ]; then
    print_following "$window_exe" "$wine"
    exit 0
fi
if [ "$part" = caret ]; then
    print_caret_moves "$window_exe" "$wine"
    exit 0
fi
if [ "$part" = records ]; then
    print_records "ruk.exe under wine" "$window_exe" "$runs" "$wine"
    exit 0
fi

for size in ${RUK_BENCH_SIZES:-43 435 1660-short}; do
    window_logs "$size"
    out="$work/report$size.txt"
    times=()
    for _ in $(seq "$runs"); do
        times+=("$(seconds "$wine" "$report_exe" -o "$out" "${logs[@]}")")
    done
    report_t=$(printf '%s\n' "${times[@]}" | median)
    lines=$(wc -l <"$out")
    read -r window_t marked_t window_lines core_t fill_t letter_t letter_marked_t break_t \
        break_marked_t games disagreeing letter_top_t letter_end_t find_ms reload_t \
        break_top_t first_letter_t first_end_t previous_round_t next_round_t \
        report_bytes no_report open_peak opened session_peak session_now \
        < <("$wine" "$window_exe" "$runs" "${logs[@]}" |
        tr -d '\r')
    echo "$(logs_named "$size"), $lines report lines (the window shows $window_lines)," \
        "$games games of which $disagreeing disagree:"
    printf '  ruk-report.exe -o  %7.3f s  (a wine process: reading, report, writing the file)\n' \
        "$report_t"
    printf '  window ruk.exe     %7.3f s  (%.2f x ruk-report.exe)\n' "$window_t" \
        "$(echo "$window_t / $report_t" | bc -l)"
    printf '    of which analysis and report %.3f s; Testo filled and painted %.3f s\n' \
        "$core_t" "$fill_t"
    printf '  window, marked     %7.3f s  (%.3f x unmarked; marking %.3f s)\n' "$marked_t" \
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
done

print_following "$window_exe" "$wine"

print_caret_moves "$window_exe" "$wine"
