#!/usr/bin/env bash
# Speed and memory of ruk-report next to `wc -l` on the same input, both timed side by side in
# one run (medians of several runs, warm cache, output thrown away):
#   1. the benchmark logs: 8 files, about 200 MB, lines of about 30 bytes;
#   2. the same games with every line twice as long, whose peak memory should be the same;
#   3. a second kind of series: 8 files, about 200 MB of shorter lines (about 26 bytes) and
#      short games, so more lines and about two and a half times as many games per MB;
#   4. a third kind: 8 files, about 200 MB of short lines and shorter games still, about half of
#      whose lines are deal records, so about three times as many games per MB as the first;
#   5. one log of end records only ("N:X:GE:" lines) at 1, 4 and 16 million games, whose report
#      is twice the log's size: ruk-report next to `wc -l` over the log and a copy of its report
#      together (MB/s here over the log and the report), next to touching the report's size of
#      fresh memory once, and next to the least work that holds ruk-report's memory
#      (bench/least_work.cpp: reading the log, the store's bytes and the report's, no parsing).
# Prints figures; checks nothing.
# Usage: bash bench/run_bench.sh [RUNS [OTHER]]   (needs python3 and GNU time; builds the release
# preset). OTHER is another ruk-report (an earlier build, say), timed in the same runs beside
# this one as "other".
# On one processor: taskset -c 0 bash bench/run_bench.sh ...
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
other=${2:-}
if [ -n "$other" ]; then
    other=$(realpath "$other")
fi
data=bench/data

cmake --preset release >/dev/null
cmake --build --preset release --target ruk-report least-work >/dev/null
exe=build/release/ruk-report

generate() { # generate FOLDER ARGS...: the logs of gen_logs.py, once
    local folder=$1
    shift
    if [ ! -f "$folder/done" ]; then
        echo "generating $folder ..."
        python3 bench/gen_logs.py --out "$folder" --files 8 "$@" >/dev/null
        touch "$folder/done"
    fi
}
# The same games at both scales: the longer lines make the files that much bigger.
generate "$data/scale1" --total-mb 200 --seed 1 --line-scale 1
generate "$data/scale2" --total-mb 400 --seed 1 --line-scale 2
generate "$data/short" --total-mb 200 --seed 2 --short
generate "$data/deals" --total-mb 200 --seed 3 --deals

echo "$(nproc) processors; $runs runs each, medians; ruk-report $("$exe" --version | cut -d' ' -f2)"

logs() { # logs NAME FOLDER: ruk-report and wc -l over the logs of FOLDER
    local files=("$2"/*.log)
    cat "${files[@]}" >/dev/null # warm the cache
    local bytes lines games report
    bytes=$(cat "${files[@]}" | wc -c)
    lines=$(cat "${files[@]}" | wc -l)
    games=$(cat "${files[@]}" | grep -c ':G[EMP]:' || true)
    report=$("$exe" "${files[@]}" | wc -c)
    echo
    echo "$1: ${#files[@]} logs, $((bytes / 1000000)) MB, $lines lines ($((bytes / lines)) bytes a line), $games games, report $((report / 1000000)) MB"
    python3 bench/measure.py "$runs" "$bytes" "$lines" -- "wc -l" wc -l "${files[@]}" \
        -- ruk-report "$exe" "${files[@]}" ${other:+-- other "$other" "${files[@]}"}
}
logs "benchmark logs" "$data/scale1"
logs "the same, lines twice as long" "$data/scale2"
logs "short lines, short games" "$data/short"
logs "short games, half of the lines deals" "$data/deals"

echo
echo "one log of end records; wc -l runs over the log and a copy of its report together"
for millions in 1 4 16; do
    dir=$data/end_records
    log=$dir/${millions}M.log
    copy=$dir/${millions}M.report
    mkdir -p "$dir"
    if [ ! -f "$copy" ]; then
        seq 1 $((millions * 1000000)) | sed 's/$/:X:GE:/' >"$log"
        "$exe" -o "$copy" "$log"
    fi
    cat "$log" "$copy" >/dev/null
    bytes=$(($(stat -c %s "$log") + $(stat -c %s "$copy")))
    report=$(stat -c %s "$copy")
    echo "${millions} M games: log $(($(stat -c %s "$log") / 1000000)) MB, report $((report / 1000000)) MB; memory goal 2 x report + 16 MB = $(((2 * report) / 1000000 + 16)) MB"
    # dd with one block of the report's size: the time to get that much fresh memory and fill
    # it once, which a program that builds the report in memory cannot go below.
    python3 bench/measure.py "$runs" "$bytes" $((millions * 1000000)) \
        -- "wc -l" wc -l "$log" "$copy" \
        -- ruk-report "$exe" "$log" ${other:+-- other "$other" "$log"} \
        -- "fresh memory" dd if=/dev/zero of=/dev/null bs="$report" count=1 status=none \
        -- "least work" build/release/least-work "$log" "$report" "$(nproc)"
done
