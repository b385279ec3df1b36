#!/usr/bin/env bash
# The records behind a report's game, on the sets of run_bench.sh and on 1.6 GB of logs (8 logs of
# 200 MB, generated once into bench/data/big), each timed side by side (medians of several runs,
# warm cache, output thrown away):
#   1. `ruk-report --records N` (N the report's middle game) next to `ruk-report` on the same logs;
#   2. the reading of the logs keeping where each game begins next to the reading that keeps
#      nothing (bench/records_bench.cpp: the run alone, no report), with their peak memory;
#   3. one game's records read again in every log, as the windows' records dialog asks for them
#      (the first, the middle and the last game of the report).
# Prints figures; checks nothing.
# Usage: bash bench/records_bench.sh [RUNS]   (needs python3 and GNU time; builds the release
# preset). Pin it as run_bench.sh: taskset -c 10,11 bash bench/records_bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=bench/data

cmake --preset release >/dev/null
cmake --build --preset release --target ruk-report records-bench >/dev/null
exe=build/release/ruk-report
bench=build/release/records-bench

generate() { # generate FOLDER ARGS...: the logs of gen_logs.py, once
    local folder=$1
    shift
    if [ ! -f "$folder/done" ]; then
        echo "generating $folder ..."
        python3 bench/gen_logs.py --out "$folder" --files 8 "$@" >/dev/null
        touch "$folder/done"
    fi
}
generate "$data/scale1" --total-mb 200 --seed 1 --line-scale 1
generate "$data/short" --total-mb 200 --seed 2 --short
generate "$data/deals" --total-mb 200 --seed 3 --deals
generate "$data/big" --total-mb 1600 --seed 5

echo "$(nproc) processors; $runs runs each, medians"

for set in scale1 short deals big; do
    files=("$(pwd)/$data/$set"/*.log)
    cat "${files[@]}" >/dev/null # warm the cache
    bytes=$(cat "${files[@]}" | wc -c)
    lines=$(cat "${files[@]}" | wc -l)
    # The report's number of games, from the range that --records names for a game past it.
    games=$("$exe" --records 999999999999 "${files[@]}" 2>&1 >/dev/null | sed -n 's/.*games 1 to //p' || true)
    middle=$((games / 2))
    echo
    echo "$set: ${#files[@]} logs, $((bytes / 1000000)) MB, $lines lines, $games games in the report"
    python3 bench/measure.py "$runs" "$bytes" "$lines" \
        -- ruk-report "$exe" "${files[@]}" \
        -- "--records $middle" "$exe" --records "$middle" "${files[@]}" \
        -- "reading" "$bench" read "${files[@]}" \
        -- "reading, keeping starts" "$bench" keep "${files[@]}"
    "$bench" game 20 "${files[@]}"
done
