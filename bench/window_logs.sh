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
# MB of logs.
window_logs() {
    local dir="bench/data/window$1-astray"
    if [ ! -f "$dir/done" ]; then
        echo "generating $dir ..."
        python3 bench/gen_logs.py --out "$dir" --files 2 --total-mb "$1" --seed 3 \
            --disagree 0.3 >/dev/null
        touch "$dir/done"
    fi
    logs=("$dir"/*.log)
    cat "${logs[@]}" >/dev/null
}
