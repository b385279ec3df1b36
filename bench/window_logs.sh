# shellcheck shell=bash
# Shared by the two window benchmarks (sourced from the project's root folder): timing helpers and
# the logs both open.

# median: the median of the numbers on standard input, one per line.
median() { sort -g | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

# seconds CMD...: the wall time of one run of CMD, its output thrown away.
seconds() {
    local t0 t1
    t0=$(date +%s.%N)
    "$@" >/dev/null 2>&1
    t1=$(date +%s.%N)
    echo "$t1 - $t0" | bc -l
}

# window_logs SIZE: sets $logs to the two logs (one series seen by its CK and NK players, the NK
# player misreading one move in about a third of the games) of about SIZE MB in all, made once in
# bench/data and read once so that the runs start from a warm cache. About 2,300 report lines per
# MB of logs. SIZE-short: the same of short games of short lines (gen_logs.py --short), about
# 6,000 report lines per MB of logs.
window_logs() {
    local dir="bench/data/window$1-astray" size=${1%-short} kind=()
    [ "$size" = "$1" ] || kind=(--short)
    if [ ! -f "$dir/done" ]; then
        echo "generating $dir ..."
        python3 bench/gen_logs.py --out "$dir" --files 2 --total-mb "$size" --seed 3 \
            --disagree 0.3 "${kind[@]}" >/dev/null
        touch "$dir/done"
    fi
    logs=("$dir"/*.log)
    cat "${logs[@]}" >/dev/null
}

# logs_named SIZE: the logs of window_logs SIZE, in words.
logs_named() {
    case $1 in
    *-short) echo "${1%-short} MB of logs of short games" ;;
    *) echo "$1 MB of logs" ;;
    esac
}

# print_memory BYTES NO_REPORT OPEN_PEAK OPENED SESSION_PEAK SESSION_NOW: the window's memory
# next to the report's BYTES, less what it held with no report.
print_memory() {
    local bytes=$1 none=$2
    printf '  memory, the report %.1f MB; the window with no report %.1f MB; less that:\n' \
        "$(echo "$bytes / 1000000" | bc -l)" "$(echo "$none / 1000000" | bc -l)"
    printf '    peak while opening %.1f MB (%.2f x the report; goal: at most 2.5)\n' \
        "$(echo "($3 - $none) / 1000000" | bc -l)" "$(echo "($3 - $none) / $bytes" | bc -l)"
    printf '    right after opening %.1f MB (%.2f x; goal: at most 1.5)\n' \
        "$(echo "($4 - $none) / 1000000" | bc -l)" "$(echo "($4 - $none) / $bytes" | bc -l)"
    printf '    after the keys, find and F5: peak %.1f MB (%.2f x), now %.1f MB (%.2f x)\n' \
        "$(echo "($5 - $none) / 1000000" | bc -l)" "$(echo "($5 - $none) / $bytes" | bc -l)" \
        "$(echo "($6 - $none) / 1000000" | bc -l)" "$(echo "($6 - $none) / $bytes" | bc -l)"
}

# print_first_keys BREAK_TOP LETTER END PREVIOUS NEXT: the keys timed once after an Open.
print_first_keys() {
    printf '  Return near the top %.2f ms; after an Open, the first letter %.2f ms, the first' "$1" "$2"
    printf ' Ctrl+End %.2f ms,\n    Shift+F8 round to the last game %.2f ms, F8 round to the' "$3" "$4"
    printf ' first %.2f ms (goal: every key at most 16 ms)\n' "$5"
}

# print_following WINDOW_BENCH [RUNNER...]: the logs of window_logs 435 followed as they grow
# (ruk-window-bench --follow, run by RUNNER, e.g. wine), and what it printed, in words.
print_following() {
    local exe=$1 seconds=${RUK_FOLLOW_SECONDS:-60}
    shift
    window_logs 435
    read -r readings reading_cpu reading_most reading_wall keys key_ms key_most held \
        f5_wall f5_cpu f5_most games lines \
        < <("$@" "$exe" --follow "$seconds" "${logs[@]}" | tr -d '\r')
    echo "following $(logs_named 435) as they grow, one game each every 0.2 s for $seconds s" \
        "($games games each, $lines report lines at the end):"
    printf '  %s readings by themselves: %.3f s of processor time each (at most %.3f s),' \
        "$readings" "$reading_cpu" "$reading_most"
    printf ' %.3f s from start to shown\n' "$reading_wall"
    printf '    F5 on the same logs %.3f s of processor time (at most %.3f s), %.3f s' \
        "$f5_cpu" "$f5_most" "$f5_wall"
    printf ' (goal: a reading no more)\n'
    printf '  %s caret moves meanwhile: %.2f ms each, at most %.2f ms (goal: at most 16 ms)\n' \
        "$keys" "$key_ms" "$key_most"
    printf '  the window held up at most %.1f ms at a time (a key then waits that long)\n' "$held"
}

# print_caret_moves WINDOW_BENCH [RUNNER...]: what the status line costs a caret move on the logs
# of window_logs 435 and 1660-short (ruk-window-bench --caret, run by RUNNER, e.g. wine), with it
# following the caret and without, in words. RUK_CARET_MOVES moves of each kind (200).
print_caret_moves() {
    local exe=$1 moves=${RUK_CARET_MOVES:-200} size
    shift
    for size in ${RUK_CARET_SIZES:-435 1660-short}; do
        window_logs "$size"
        read -r lines games disagreeing into into_most within within_most summary \
            off_into off_into_most off_within off_within_most off_summary \
            text_into text_into_most text_within text_within_most text_summary \
            < <("$@" "$exe" --caret "$moves" "${logs[@]}" 2>/dev/null | tr -d '\r' |
                grep -E '^[0-9]+ ')
        echo "the status line following the caret, $(logs_named "$size"): $lines report lines," \
            "$games games of which $disagreeing disagree; $moves caret moves of each kind:"
        printf '  onto a move of another game (its records read again): %.3f ms, at most %.3f ms;' \
            "$into" "$into_most"
        printf ' without the status line %.3f ms, at most %.3f ms\n' "$off_into" "$off_into_most"
        printf '  onto the next move of the same game: %.3f ms, at most %.3f ms; without %.3f ms,' \
            "$within" "$within_most" "$off_within"
        printf ' at most %.3f ms\n' "$off_within_most"
        printf '  to the end (the summary): %.3f ms; without %.3f ms\n' "$summary" "$off_summary"
        printf '  the status line'"'"'s text alone: %.3f ms into a game (at most %.3f ms), %.3f ms' \
            "$text_into" "$text_into_most" "$text_within"
        printf ' within one (at most %.3f ms), %.3f ms for the summary (goal: at most 2 ms)\n' \
            "$text_within_most" "$text_summary"
    done
}

# print_records WINDOW WINDOW_BENCH COUNT [RUNNER...]: F12 in a window (WINDOW names it) on
# 1.6 GB of logs (the set "big" of bench/records_bench.sh, 8 logs of 200 MB, made once in
# bench/data/big): the logs opened, then F12 on COUNT games spread over the report
# (ruk-window-bench --records, run by RUNNER, e.g. wine), and what it printed, in words.
print_records() {
    local window=$1 exe=$2 count=$3 dir=bench/data/big games lines first wall most cpu cpu_most
    local timed
    shift 3
    if [ ! -f "$dir/done" ]; then
        echo "generating $dir ..."
        python3 bench/gen_logs.py --out "$dir" --files 8 --total-mb 1600 --seed 5 >/dev/null
        touch "$dir/done"
    fi
    local big=("$(pwd)/$dir"/*.log)
    cat "${big[@]}" >/dev/null
    read -r games lines first wall most cpu cpu_most timed \
        < <("$@" "$exe" --records "$count" "${big[@]}" 2>/dev/null | tr -d '\r')
    echo "F12 on 1.6 GB of logs ($games games, $lines report lines), $window:"
    printf '  on %s games from the first to the last: %.1f ms median, at most %.1f ms, from the' \
        "$timed" "$wall" "$most"
    printf ' key to the records painted (goal: at most 50 ms);\n    processor time %.1f ms' "$cpu"
    printf ' median, at most %.1f ms; the first F12, which makes the window, %.1f ms\n' \
        "$cpu_most" "$first"
}
