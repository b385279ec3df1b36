#!/usr/bin/env bash
# Builds the fuzz target with clang (build/fuzz) and runs it for a bounded time.
# Usage: bash scripts/fuzz.sh [SECONDS]     (default 60)
# The corpus grows in build/fuzz/corpus from run to run; the seeds in fuzz/corpus are only read.
# Exits non-zero on a crash, a sanitizer report or a failed property; the failing input is then
# in build/fuzz/artifacts/ and can be replayed with: build/fuzz/report_fuzzer FILE
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
build=build/fuzz

cmake -S fuzz -B "$build" -G Ninja -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" --parallel 2 >/dev/null
mkdir -p "$build/corpus" "$build/artifacts"

# The logs the target writes for each input go to memory when possible: much faster than disk.
work=$(mktemp -d "$( [ -w /dev/shm ] && echo /dev/shm || echo "${TMPDIR:-/tmp}")/ruk-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
log="$build/last_run.log"

status=0
# timeout is the backstop should the fuzzer itself stop responding.
TMPDIR=$work timeout --kill-after=30 $((seconds + 120)) "$build/report_fuzzer" \
    -max_total_time="$seconds" -max_len=8192 -timeout=20 -rss_limit_mb=2560 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/" \
    "$build/corpus" fuzz/corpus >"$log" 2>&1 || status=$?

runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
if [ "$status" -ne 0 ] || [ -z "$runs" ]; then
    tail -n 60 "$log"
    echo "fuzz: FAILED (exit status $status); full output in $log" >&2
    exit 1
fi
echo "fuzz: $runs inputs in ${seconds}s, no failure ($(find "$build/corpus" -type f | wc -l) in the corpus)"
