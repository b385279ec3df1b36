#!/usr/bin/env bash
# End-to-end tests of ruk-report through the real executable: report bytes, exit codes, messages,
# and -o leaving an existing file alone when anything fails.
# Usage: cli_test.sh PATH/TO/ruk-report SOURCE_DIR
set -u
exe=$1
src=$2

# shellcheck source=tests/lib.sh
. "$src/tests/lib.sh"
new_work_folder ruk-cli || exit 1
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

# run ARGS...: runs the program; sets $status, $out (stdout file) and $err (stderr text)
run() {
    "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
    status=$?
    err=$(cat "$work/stderr")
}

# The report of the examples, byte for byte.
run "$examples/match42_CK.log" "$examples/match42_NK.log"
check "report on standard output" same "$work/stdout" "$golden"
check "report exit status" is "$status" 0

# -o writes the same bytes, also over an existing file.
printf 'old contents\n' >"$work/report.txt"
run -o "$work/report.txt" "$examples/match42_CK.log" "$examples/match42_NK.log"
check "-o exit status" is "$status" 0
check "-o writes the report" same "$work/report.txt" "$golden"
check "-o writes nothing to standard output" empty "$work/stdout"
check "-o leaves no temporary file" no_temp_files "$work"

# Relative paths work and are read the same as full ones.
cp "$examples/match42_CK.log" "$examples/match42_NK.log" "$work/"
run match42_CK.log ./match42_NK.log
check "relative paths" same "$work/stdout" "$golden"

# ".." is left to the system: through a link to another folder, it is that folder's parent.
mkdir -p "$work/elsewhere/deep" "$work/here"
cp "$examples/match42_CK.log" "$work/elsewhere/x.log"
printf '1:X:PP:\n2:X:GE:\n' >"$work/here/x.log"
ln -s "$work/elsewhere/deep" "$work/here/dl"
(cd "$work/here" && "$exe" dl/../x.log "$examples/match42_NK.log" >"$work/stdout" 2>"$work/stderr")
check "a path with .. through a link reads what the system finds there" same "$work/stdout" "$golden"

# A missing log in the middle: named in the message, nothing written, -o target untouched.
printf 'keep me\n' >"$work/kept.txt"
run -o "$work/kept.txt" match42_CK.log missing.log match42_NK.log
check "missing log: exit status" is "$status" 1
check "missing log: message names the full path" is "$err" "ruk-report: $work/missing.log: File not found"
check "missing log: existing output untouched" is "$(cat "$work/kept.txt")" "keep me"
check "missing log: no temporary file" no_temp_files "$work"
run match42_CK.log missing.log
check "missing log: nothing on standard output" empty "$work/stdout"

# A folder given as a log.
mkdir -p "$work/folder"
run "$work/folder"
check "folder as log: exit status" is "$status" 1
check "folder as log: message" is "$err" "ruk-report: $work/folder: File access denied"

# Output that cannot be created.
run -o "$work/no/such/folder/r.txt" match42_CK.log
check "missing output folder: exit status" is "$status" 1
check "missing output folder: message" is "$err" \
    "ruk-report: Cannot create file \"$work/no/such/folder/r.txt\". No such file or directory"
run -o "$work/folder" match42_CK.log
check "output is a folder: exit status" is "$status" 1
check "output is a folder: message" is "$err" \
    "ruk-report: Cannot create file \"$work/folder\". Is a directory"
check "output is a folder: no temporary file" no_temp_files "$work"
check "output is a folder: folder kept" test -d "$work/folder"

# Fewer than two closed games in the last log: an empty report, and success.
printf '1:X:PP:\n2:X:GE:\n' >"$work/one_game.log"
run match42_CK.log one_game.log
check "one game: exit status" is "$status" 0
check "one game: empty report" empty "$work/stdout"
run -o "$work/empty.txt" one_game.log
check "one game: -o creates an empty file" test -f "$work/empty.txt" -a ! -s "$work/empty.txt"

# --differences: one line per disagreeing game, exit status 3; none and 0 when all agree.
cp "$src/tests/golden/match42_replay_NK.log" "$work/"
run match42_CK.log match42_NK.log match42_replay_NK.log
check "report of three logs" same "$work/stdout" "$src/tests/golden/match42_with_replay.txt"
run --differences match42_CK.log match42_NK.log match42_replay_NK.log
check "--differences lists the disagreeing games" same "$work/stdout" "$src/tests/golden/match42_differences.txt"
check "--differences exit status when games disagree" is "$status" 3
run --differences match42_CK.log match42_NK.log
check "--differences prints nothing when all agree" empty "$work/stdout"
check "--differences exit status when all agree" is "$status" 0
run match42_replay_NK.log --differences match42_CK.log
check "--differences: moves in the order of the logs" is "$(cat "$work/stdout")" \
    "$(printf '1\t5\tU\tT\n2\t6\t-\tC\n3\t4\tNK\tCK')"
check "--differences: exit status, option after a log" is "$status" 3
run --differences -o "$work/differences.txt" match42_CK.log match42_replay_NK.log
check "--differences -o: exit status" is "$status" 3
check "--differences -o writes the list" is "$(cut -f 1,2 "$work/differences.txt" | tr '\t\n' ':,')" "1:5,2:6,3:4,"
check "--differences -o: nothing on standard output" empty "$work/stdout"
run --differences match42_CK.log missing.log
check "--differences, missing log: exit status" is "$status" 1
check "--differences, missing log: nothing on standard output" empty "$work/stdout"

# --records N: the lines of game N of each log, for each case of tests/records/cases.txt, whose
# sources tests/sources_test.cpp checks; the logs named as given.
cp -r "$src/tests/records" "$work/records"
(
    cd "$work/records" || exit 1
    while read -r key value; do
        case $key in
        case) name=$value ;;
        game) game=$value ;;
        logs)
            echo "# $name: --records $game $value"
            # shellcheck disable=SC2086
            "$exe" --records "$game" $value
            echo "# exit status $?"
            ;;
        esac
    done <cases.txt
) >"$work/records.txt" 2>&1
check "--records: the lines of each case's game" same "$work/records.txt" "$src/tests/golden/records.txt"
cd "$work/records" || exit 1
run --records=2 -o "$work/records-2.txt" ./moves.log
check "--records -o: exit status" is "$status" 0
check "--records -o: nothing on standard output" empty "$work/stdout"
check "--records -o writes the lines, each log named as given" is \
    "$(cut -d: -f1,2 "$work/records-2.txt" | tr '\n' ,)" \
    "./moves.log:22,./moves.log:23,./moves.log:24,./moves.log:25,./moves.log:26,./moves.log:27,"
check "--records: lines end in LF alone" is "$(tr -d -c '\r' <"$work/records-2.txt" | wc -c)" 0
for args in "4 moves.log:games 1 to 2" "0 moves.log:games 1 to 2" \
    "99999999999999999999999 moves.log:games 1 to 2" "2 late.log:game 1 only" \
    "1 late.log one.log:no games"; do
    # shellcheck disable=SC2086
    run --records ${args%%:*}
    game=${args%% *}
    check "--records ${args%%:*}: exit status" is "$status" 2
    check "--records ${args%%:*}: the message names the range" is "$err" \
        "ruk-report: no game $game: the report has ${args#*:}"
    check "--records ${args%%:*}: nothing on standard output" empty "$work/stdout"
done
run --records 1 moves.log missing.log
check "--records, missing log: exit status" is "$status" 1
check "--records, missing log: message" is "$err" "ruk-report: $work/records/missing.log: File not found"
check "--records, missing log: nothing on standard output" empty "$work/stdout"
"$exe" --records 1 /dev/stdin <moves.log >"$work/stdout" 2>"$work/stderr"
check "--records, standard input from a file" is "$(head -n 1 "$work/stdout")" "/dev/stdin:1:1:TF:CK:"
# shellcheck disable=SC2002
cat moves.log | "$exe" --records 1 /dev/stdin >"$work/stdout" 2>"$work/stderr"
check "--records, a pipe: exit status" is "$?" 1
check "--records, a pipe: message" is "$(cat "$work/stderr")" \
    "ruk-report: /dev/stdin: not a file: --records reads each log twice"
for args in "--records" "--records x moves.log" "--records -1 moves.log" \
    "--records 1 --records 2 moves.log" "--differences --records 1 moves.log"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args': exit status" is "$status" 2
    check "usage error for '$args': usage on standard error" grep -q 'Usage: ruk-report' "$work/stderr"
done
cd "$work" || exit 1

# Usage.
run --help
check "--help exit status" is "$status" 0
check "--help prints the usage" grep -q '^Usage: ruk-report' "$work/stdout"
check "--help describes --differences" grep -q -- '--differences' "$work/stdout"
check "--help describes --records" grep -q -- '--records N' "$work/stdout"
run --version
check "--version" grep -q '^ruk-report [0-9]' "$work/stdout"
for args in "" "-o" "-x match42_CK.log" "-o a.txt" "-o a.txt -o b.txt match42_CK.log"; do
    # shellcheck disable=SC2086
    run $args
    check "usage error for '$args': exit status" is "$status" 2
    check "usage error for '$args': usage on standard error" grep -q 'Usage: ruk-report' "$work/stderr"
done
# "--" ends the options: a log may be named like an option.
cp match42_CK.log ./-o
run -- -o match42_NK.log
check "-- ends the options" same "$work/stdout" "$golden"

summary cli
