#!/usr/bin/env bash
# Speed and memory of ruk-report next to `wc -l` on the same logs: 8 files, about 200 MB in all,
# warm cache, median of several runs; then the same games with every line twice as long, whose
# peak memory should be the same.
# Usage: bash bench/run_bench.sh [RUNS]     (needs python3 and GNU time; builds the release preset)
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-5}
data=bench/data

cmake --preset release >/dev/null
cmake --build --preset release --target ruk-report >/dev/null
exe=build/release/ruk-report

for scale in 1 2; do
    if [ ! -f "$data/scale$scale/done" ]; then
        echo "generating $data/scale$scale ..."
        # The same games at every scale: the longer lines make the files that much bigger.
        python3 bench/gen_logs.py --out "$data/scale$scale" --files 8 --total-mb $((200 * scale)) \
            --seed 1 --line-scale "$scale" >/dev/null
        touch "$data/scale$scale/done"
    fi
done

median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
seconds() { # seconds CMD... : wall time of one run, output discarded
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}
peak_kib() { /usr/bin/time -v "$@" 2>&1 >/dev/null | awk -F': ' '/Maximum resident/ {print $2}'; }

for scale in 1 2; do
    files=("$data/scale$scale"/*.log)
    bytes=$(cat "${files[@]}" | wc -c)
    cat "${files[@]}" >/dev/null # warm the cache
    lines=$(cat "${files[@]}" | wc -l)
    wc_times=()
    ruk_times=()
    for _ in $(seq "$runs"); do
        wc_times+=("$(seconds wc -l "${files[@]}")")
        ruk_times+=("$(seconds "$exe" "${files[@]}")")
    done
    wc_t=$(printf '%s\n' "${wc_times[@]}" | median)
    ruk_t=$(printf '%s\n' "${ruk_times[@]}" | median)
    report=$("$exe" "${files[@]}" | wc -c)
    echo "line scale $scale: ${#files[@]} files, $((bytes / 1000000)) MB, $lines lines, report $((report / 1000000)) MB"
    printf '  wc -l       %6.3f s  %7.0f MB/s\n' "$wc_t" "$(echo "$bytes / $wc_t / 1000000" | bc -l)"
    printf '  ruk-report  %6.3f s  %7.0f MB/s  (%.2f x wc -l)\n' "$ruk_t" \
        "$(echo "$bytes / $ruk_t / 1000000" | bc -l)" "$(echo "$ruk_t / $wc_t" | bc -l)"
    echo "  peak memory of ruk-report: $(peak_kib "$exe" "${files[@]}") KiB (median of $runs runs above)"
done
