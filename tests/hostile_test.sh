#!/usr/bin/env bash
# Hostile input through the real ruk-report: binary junk, huge and endless input, odd paths,
# pipes and devices. Every case must end by itself (or on Ctrl-C) with the expected exit status
# and message, and never write a report after a failure. The big inputs are generated here into
# a temporary folder.
# Usage: hostile_test.sh PATH/TO/ruk-report SOURCE_DIR
set -u
exe=$1
src=$2

# shellcheck source=tests/lib.sh
. "$src/tests/lib.sh"
new_work_folder ruk-hostile || exit 1
top=$work
writers=()
cleanup() {
    local pid
    for pid in "${writers[@]}"; do
        kill "$pid" 2>/dev/null
    done
    rm -rf "$top"
}
trap cleanup EXIT
work="$top/t1"
mkdir -p "$work"
cd "$work" || exit 1

lines_are() { [ "$(wc -l <"$1")" -eq "$2" ]; }

# --- Inputs ------------------------------------------------------------------------------------
cp "$examples/match42_CK.log" "$examples/match42_NK.log" .
two_games=$'1:X:PM:q;colorCardView\n2:X:GE:\n3:X:RP:\n4:X:GE:\n'
printf '%s' "$two_games" >two_games.log
# The deal line of a game without cards is eighteen blanks and the first player.
printf '                  CK\r\n\r\nCK\r\n\r\n' >expect_two_games

# Random bytes (the same every time), without byte 26, which would end the log at the first line
# it starts.
perl -e 'srand(7); print pack("C*", map { my $b = int(rand(255)); $b < 26 ? $b : $b + 1 } 1 .. 2_000_000)' >random.bin
# NUL bytes around and inside records: trimmed like blanks at the ends, text inside.
printf '\0\0\0\n1:X:PM:q;colorCardView\0\0\n2:X:\0GE\0:\n3:X:G\0E:\n4:X:RP:\n5\0:X:GE:\n' >nul.log
# One line of 100 MB whose record only starts to mean something at its very end.
{ printf '1:'; head -c 100000000 /dev/zero | tr '\0' 'x'; printf ':PM:q;colorCardView\n'; \
  printf '2:X:GE:\n3:X:RP:\n4:X:GE:\n'; } >long_line.log
# 100,000 empty lines before the games.
{ head -c 100000 /dev/zero | tr '\0' '\n'; printf '%s' "$two_games"; } >empty_lines.log
# 10,000 logs, each with the same two games.
mkdir many
for i in $(seq 1 10000); do
    printf '%s' "$two_games" >"many/$i.log"
done
many_logs=()
for i in $(seq 1 10000); do
    many_logs+=("many/$i.log")
done
# One log of 1,000,000 games.
perl -e 'print "1:X:PM:q;upCardView\n2:X:GE:\n" x 1_000_000' >million.log
# Blanks and non-ASCII letters in the folder and the file names.
mkdir -p "dossier à blancs/ürün"
cp match42_CK.log "dossier à blancs/ürün/partie née CK.log"
cp match42_NK.log "dossier à blancs/ürün/partie née NK.log"
mkdir folder
printf 'keep me\n' >kept.txt

# --- Table: NAME | STATUS | STDERR | STDOUT CHECK | ARGUMENTS... -------------------------------
# STDERR is the exact text ("" for none); STDOUT CHECK is "empty", "golden", "file:PATH" (the
# same bytes) or "lines:N".
run_case() {
    local name=$1 status=$2 message=$3 expect=$4
    shift 4
    timeout --kill-after=10 120 "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
    local got=$?
    check "$name: exit status $got, expected $status" is "$got" "$status"
    check "$name: message '$(head -c 300 "$work/stderr")'" is "$(cat "$work/stderr")" "$message"
    case $expect in
    empty) check "$name: nothing on standard output" empty "$work/stdout" ;;
    golden) check "$name: report" same "$work/stdout" "$golden" ;;
    file:*) check "$name: report" same "$work/stdout" "${expect#file:}" ;;
    lines:*) check "$name: report of ${expect#lines:} lines" lines_are "$work/stdout" "${expect#lines:}" ;;
    esac
}

run_case "random bytes" 0 "" empty random.bin
run_case "NUL bytes" 0 "" file:expect_two_games nul.log
run_case "a line of 100 MB" 0 "" file:expect_two_games long_line.log
run_case "100,000 empty lines" 0 "" file:expect_two_games empty_lines.log
run_case "10,000 logs" 0 "" lines:10003 "${many_logs[@]}"
run_case "1,000,000 games" 0 "" lines:3999996 million.log
run_case "blanks and non-ASCII letters" 0 "" golden \
    "dossier à blancs/ürün/partie née CK.log" "dossier à blancs/ürün/partie née NK.log"
run_case "/dev/null is an empty log" 0 "" empty /dev/null
run_case "a folder" 1 "ruk-report: $work/folder: File access denied" empty \
    match42_CK.log folder match42_NK.log

# The same path twice is read twice, as a copy of the log would be: two equal columns.
mkdir copy
cp match42_NK.log copy/
"$exe" match42_CK.log match42_NK.log copy/match42_NK.log >expect_twice
run_case "a log given twice" 0 "" file:expect_twice match42_CK.log match42_NK.log match42_NK.log
check "a log given twice: three move lines per block" lines_are expect_twice $(($(wc -l <"$golden") * 6 / 5))

# A missing log after thousands of good ones: named, nothing written, -o target untouched.
run_case "a missing log late in the list" 1 "ruk-report: $work/gone.log: File not found" empty \
    -o kept.txt "${many_logs[@]}" gone.log match42_NK.log
check "a missing log late in the list: output file untouched" is "$(cat kept.txt)" "keep me"
check "a missing log late in the list: no temporary file" no_temp_files "$work"

# --- Pipes and devices -------------------------------------------------------------------------
# A named pipe with a writer reads like the file.
mkfifo pipe_CK.log
cat match42_CK.log >pipe_CK.log &
writers+=($!)
run_case "a named pipe" 0 "" golden pipe_CK.log match42_NK.log

# Endless input without line ends would be held whole: from a pipe or a device it fails after
# 256 MiB without a LF, and nothing is written.
run_case "/dev/zero" 1 "ruk-report: /dev/zero: I/O error 8" empty /dev/zero
head -c 300000000 /dev/zero | tr '\0' 'x' >pipe_CK.log &
writers+=($!)
run_case "a pipe with a 300 MB line" 1 "ruk-report: $work/pipe_CK.log: I/O error 8" empty \
    -o kept.txt pipe_CK.log
check "a pipe with a 300 MB line: output file untouched" is "$(cat kept.txt)" "keep me"
check "a pipe with a 300 MB line: no temporary file" no_temp_files "$work"
# A file of /proc says its size is 0, and this one never ends: the limit holds there too.
run_case "/proc/self/pagemap" 1 "ruk-report: /proc/self/pagemap: I/O error 8" empty /proc/self/pagemap
# A long line that stays below the limit is read whole from a pipe too.
cat long_line.log >pipe_CK.log &
writers+=($!)
run_case "a pipe with a 100 MB line" 0 "" file:expect_two_games pipe_CK.log

# Random bytes from a device end at the first byte 26 at the start of a line.
run_case "/dev/urandom" 0 "" empty /dev/urandom

# Input that never ends but has lines (an endless pipe; a named pipe nobody writes to) is read
# until the user interrupts: Ctrl-C ends the program at once and nothing is written.
interrupted() { # interrupted NAME ARGS...: still running after 2 s, ended by SIGINT
    local name=$1
    shift
    timeout --signal=INT --kill-after=5 2 "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
    local got=$?
    check "$name: ended by Ctrl-C (status $got)" is "$got" 124
    check "$name: nothing on standard output" empty "$work/stdout"
    check "$name: output file untouched" is "$(cat kept.txt)" "keep me"
    check "$name: no temporary file" no_temp_files "$work"
}
yes '1:X:PM:q;upCardView' >pipe_CK.log 2>/dev/null &
writers+=($!)
interrupted "an endless pipe" -o kept.txt pipe_CK.log
kill "${writers[-1]}" 2>/dev/null
rm pipe_CK.log
mkfifo pipe_CK.log
interrupted "a named pipe without a writer" -o kept.txt pipe_CK.log

summary hostile
