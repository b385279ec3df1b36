#!/usr/bin/env bash
# Leaks and peak memory of ruk-report under the sanitizer build, over the 200 MB benchmark logs
# (8 files) and the same logs with every line 2 and 4 times as long. LeakSanitizer fails the run
# on any leak; the peak memory (maximum resident set) should not follow the line length.
# A measurement, not a test: it takes a few minutes.
# Usage: bash bench/leak_check.sh     (needs python3 and GNU time; builds into build/hardening)
set -euo pipefail
cd "$(dirname "$0")/.."
data=bench/data
build=build/hardening

cmake --preset test -B "$build" >/dev/null
cmake --build "$build" --parallel 2 --target ruk-report >/dev/null
exe=$build/ruk-report

# The 200 MB benchmark logs, and the same games with every line 2 and 4 times as long (so 400
# and 800 MB): the store holds the same, only the lines grow.
folder() { if [ "$1" = 1 ]; then echo "$data/scale1"; else echo "$data/leak_scale$1"; fi; }
for scale in 1 2 4; do
    dir=$(folder "$scale")
    if [ ! -f "$dir/done" ]; then
        echo "generating $dir ..."
        python3 bench/gen_logs.py --out "$dir" --files 8 --total-mb $((200 * scale)) --seed 1 \
            --line-scale "$scale" >/dev/null
        touch "$dir/done"
    fi
done

printf '%-6s %8s %8s %13s %8s %8s  %s\n' scale "log MB" games "longest line" seconds "peak MB" leaks
for scale in 1 2 4; do
    logs=("$(folder "$scale")"/*.log)
    games=$(cat "${logs[@]}" | grep -c ':GE:')
    mb=$(du -cm "${logs[@]}" | tail -1 | cut -f1)
    longest=$(awk '{ if (length($0) > m) m = length($0) } END { print m }' "${logs[0]}")
    stats=$(mktemp)
    # detect_leaks is on by default on Linux; said here so that the intent is plain.
    if ASAN_OPTIONS=detect_leaks=1:halt_on_error=1 /usr/bin/time -f '%e %M' -o "$stats" \
        "$exe" "${logs[@]}" >/dev/null 2>"$stats.err"; then
        leaks=none
    else
        leaks="FAILED (see below)"
    fi
    read -r secs kb <"$stats"
    printf '%-6s %8s %8s %13s %8s %8s  %s\n' "$scale" "$mb" "$games" "$longest" "$secs" \
        $((kb / 1024)) "$leaks"
    if [ "$leaks" != none ]; then
        head -n 40 "$stats.err"
        exit 1
    fi
    rm -f "$stats" "$stats.err"
done
