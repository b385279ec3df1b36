#!/usr/bin/env bash
# The window next to ruk-report on the same logs: the time from the chosen files to the report
# shown in Testo (offscreen platform), and `ruk-report -o` writing the same report, for logs that
# give about 100,000 and 1,000,000 report lines (one series seen by its CK and NK players).
# Warm cache, median of several runs; the window's runs are repeated Opens in one process. Goal:
# the window at most twice ruk-report's time.
# Usage: bash bench/window_bench.sh [RUNS]     (needs python3; builds the release preset)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=bench/data

cmake --preset release >/dev/null
cmake --build --preset release --target ruk-report ruk-window-bench >/dev/null
report_exe=build/release/ruk-report
window_exe=build/release/ui/ruk-window-bench

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() { # seconds CMD... : wall time of one run
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}

# About 14.5 report lines per MB of logs, with two files.
for size in 43 435; do
    dir="$data/window$size"
    if [ ! -f "$dir/done" ]; then
        echo "generating $dir ..."
        python3 bench/gen_logs.py --out "$dir" --files 2 --total-mb "$size" --seed 3 >/dev/null
        touch "$dir/done"
    fi
    logs=("$dir"/*.log)
    cat "${logs[@]}" >/dev/null # warm the cache
    out=$(mktemp /tmp/ruk-window-bench.XXXXXX)
    times=()
    for _ in $(seq "$runs"); do
        times+=("$(seconds "$report_exe" -o "$out" "${logs[@]}")")
    done
    report_t=$(printf '%s\n' "${times[@]}" | median)
    lines=$(wc -l <"$out")
    rm -f "$out"
    read -r window_t window_lines core_t < <("$window_exe" "$runs" "${logs[@]}")
    echo "$size MB of logs, $lines report lines (window shows $window_lines):"
    printf '  ruk-report -o  %6.3f s  (process, reading, report, writing and syncing the file)\n' \
        "$report_t"
    printf '  window         %6.3f s  (%.2f x ruk-report)\n' "$window_t" \
        "$(echo "$window_t / $report_t" | bc -l)"
    printf '    of which analysis and report %.3f s, showing it in Testo %.3f s\n' "$core_t" \
        "$(echo "$window_t - $core_t" | bc -l)"
done
