#!/usr/bin/env bash
# ruk-report -o onto every kind of target (one table: what each must hold afterwards and what
# must stay as it was), when the disk fails (a full device, a full small filesystem), and when a
# signal ends the program in the middle of a save. Each failure must give the right message and
# exit status, leave an existing file as it was and leave no temporary file behind. (A missing
# folder is in cli_test.sh.)
# The cases that need root (device nodes, mounting a small filesystem) are skipped with a note
# when that is not permitted.
# Usage: hostile_save_test.sh PATH/TO/ruk-report SOURCE_DIR
set -u
exe=$1
src=$2

# shellcheck source=tests/lib.sh
. "$src/tests/lib.sh"
new_work_folder ruk-save || exit 1
top=$work
mounted=""
cleanup() {
    [ -n "$mounted" ] && umount "$mounted" 2>/dev/null
    rm -rf "$top"
}
trap cleanup EXIT
work="$top/t1"
mkdir -p "$work"
cd "$work" || exit 1

skip() { echo "SKIPPED: $*"; }
run() { # run ARGS...: sets $status and $err; standard output goes to $work/stdout
    timeout --kill-after=10 60 "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
    status=$?
    err=$(cat "$work/stderr")
}

logs=("$examples/match42_CK.log" "$examples/match42_NK.log")
# A log whose report (about 580 KB) is larger than the small filesystem below.
perl -e 'print "1:X:PM:q;upCardView\n2:X:GE:\n" x 20_000' >big.log

# Standard output on a full device.
"$exe" "${logs[@]}" >/dev/full 2>"$work/stderr"
status=$?
check "standard output on /dev/full: exit status" is "$status" 1
check "standard output on /dev/full: message" is "$(cat "$work/stderr")" \
    "ruk-report: standard output: Stream write error"

# -o onto a full device and onto a null device. Private device nodes, so that a faulty build can
# only harm these and not the system's own /dev/full and /dev/null.
if mknod "$work/full" c 1 7 2>/dev/null && mknod "$work/null" c 1 3 2>/dev/null; then
    run -o "$work/full" "${logs[@]}"
    check "-o on a full device: exit status" is "$status" 1
    check "-o on a full device: message" is "$err" "ruk-report: $work/full: Stream write error"
    check "-o on a full device: still the device" test -c "$work/full"
    check "-o on a full device: no temporary file" no_temp_files "$work"
    run -o "$work/null" "${logs[@]}"
    check "-o on a null device: exit status" is "$status" 0
    check "-o on a null device: still the device" test -c "$work/null"
    check "-o on a null device: no temporary file" no_temp_files "$work"
else
    skip "-o on device nodes: cannot create device nodes here (needs root)"
fi

# -o onto a named pipe: the reader gets the report, the pipe stays a pipe.
mkfifo "$work/pipe"
cat "$work/pipe" >"$work/from_pipe" &
reader=$!
run -o "$work/pipe" "${logs[@]}"
wait "$reader"
check "-o on a named pipe: exit status" is "$status" 0
check "-o on a named pipe: the reader gets the report" same "$work/from_pipe" "$golden"
check "-o on a named pipe: still a pipe" test -p "$work/pipe"

# --- Table of targets --------------------------------------------------------------------------
# Each case prepares its target in a fresh folder (`prepare` sets $target), runs
# `ruk-report -o TARGET` on the example logs and checks the exit status, the message, what the
# target holds and what must stay (`verify`), and that no temporary file is left.
old_text=$'old text\n'
report=$(cat "$golden"; echo x)
report=${report%x}
# kept PATH: owner, group, permission bits, links and inode, to compare before and after.
kept() { stat -c '%u:%g %a %h %i' "$1"; }
holds() { [ "$(cat "$1"; echo x)" = "$2"x ]; }
owner_mode_links() { echo "$1" | cut -d' ' -f1-3; }

target_case() { # target_case NAME STATUS MESSAGE
    local name=$1 want_status=$2 want_message=$3
    work="$top/case"
    rm -rf "$work"
    mkdir -p "$work"
    cd "$work" || exit 1
    prepare
    run -o "$target" "${logs[@]}"
    check "$name: exit status $status" is "$status" "$want_status"
    check "$name: message '$err'" is "$err" "$want_message"
    verify
    check "$name: no temporary file" no_temp_files "$work"
    cd "$top" || exit 1
}

prepare() { printf '%s' "$old_text" >t.txt; chmod 640 t.txt; before=$(kept t.txt); target=t.txt; }
verify() {
    check "regular file: the report" same t.txt "$golden"
    check "regular file: owner, group, mode and links kept" is \
        "$(owner_mode_links "$(kept t.txt)")" "$(owner_mode_links "$before")"
}
target_case "regular file" 0 ""

prepare() { target=new.txt; }
verify() {
    check "new name: the report" same new.txt "$golden"
    check "new name: an ordinary new file's mode" is "$(stat -c %a new.txt)" \
        "$(printf '%o' $((0666 & ~$(umask))))"
}
target_case "new name" 0 ""

prepare() {
    printf '%s' "$old_text" >real.txt
    ln -s real.txt b.txt
    ln -s "$work/b.txt" a.txt
    target=a.txt
}
verify() {
    check "symbolic link chain: the file at its end gets the report" same real.txt "$golden"
    check "symbolic link chain: both links stay" test -L a.txt -a -L b.txt
}
target_case "symbolic link chain" 0 ""

prepare() { printf '%s' "$old_text" >t.txt; ln t.txt other.txt; before=$(kept t.txt); target=t.txt; }
verify() {
    check "hard link: the report" same t.txt "$golden"
    check "hard link: the other name sees it" same other.txt "$golden"
    check "hard link: the same file, links, owner and mode" is "$(kept t.txt)" "$before"
}
target_case "hard link" 0 ""

prepare() { printf '%s' "$old_text" >t.txt; chmod 444 t.txt; target=t.txt; }
verify() {
    check "read-only file: old text kept" holds t.txt "$old_text"
    check "read-only file: still read-only" is "$(stat -c %a t.txt)" 444
}
target_case "read-only file" 1 "ruk-report: Cannot create file \"t.txt\". Permission denied"

prepare() { mkdir folder; target=folder; }
verify() { check "folder: kept, empty" test -d folder -a -z "$(ls -A folder)"; }
target_case "folder" 1 "ruk-report: Cannot create file \"folder\". Is a directory"

prepare() { mkfifo fifo; cat fifo >from_fifo & reader=$!; target=fifo; }
verify() {
    wait "$reader"
    check "named pipe: the reader gets the report" same from_fifo "$golden"
    check "named pipe: still a pipe" test -p fifo
}
target_case "named pipe" 0 ""

# The system's /dev/full itself: written into, never replaced, even by root.
prepare() { target=/dev/full; }
verify() { check "/dev/full: still the device" test -c /dev/full; }
target_case "/dev/full" 1 "ruk-report: /dev/full: Stream write error"

if [ "$(id -u)" = 0 ]; then
    prepare() {
        printf '%s' "$old_text" >t.txt
        chmod 640 t.txt
        chown 65534:65534 t.txt
        before=$(kept t.txt)
        target=t.txt
    }
    verify() {
        check "another user's file: the report" same t.txt "$golden"
        check "another user's file: owner, group and mode kept" is \
            "$(owner_mode_links "$(kept t.txt)")" "$(owner_mode_links "$before")"
    }
    target_case "another user's file" 0 ""
else
    skip "another user's file: needs root"
fi

# A user who may write another user's file, but cannot give a new file to its owner: the file is
# written in place, and stays the owner's.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    mkdir -p "$top/logs"
    cp "${logs[@]}" "$top/logs/"
    chmod 755 "$top" "$top/logs"
    chmod 644 "$top"/logs/*
    prepare() {
        chmod 777 "$work"
        printf '%s' "$old_text" >t.txt
        chmod 666 t.txt
        before=$(kept t.txt)
        target=t.txt
    }
    verify() {
        check "root's file saved by another user: the report" same t.txt "$golden"
        check "root's file saved by another user: the same file, owner and mode" is \
            "$(kept t.txt)" "$before"
    }
    saved_logs=("${logs[@]}")
    logs=("$top/logs/match42_CK.log" "$top/logs/match42_NK.log")
    # A copy of the program that the other user can reach, wherever the build folder is.
    mkdir -p "$top/bin"
    cp "$exe" "$top/bin/ruk-report"
    chmod 755 "$top/bin" "$top/bin/ruk-report"
    run() {
        setpriv --reuid=65534 --regid=65534 --clear-groups -- \
            timeout --kill-after=10 60 "$top/bin/ruk-report" "$@" >"$work/stdout" 2>"$work/stderr"
        status=$?
        err=$(cat "$work/stderr")
    }
    target_case "root's file saved by another user" 0 ""
    logs=("${saved_logs[@]}")
    run() {
        timeout --kill-after=10 60 "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
        status=$?
        err=$(cat "$work/stderr")
    }
else
    skip "root's file saved by another user: needs root and setpriv"
fi

# -o /dev/stdout: written through standard output's own descriptor, whatever it is.
work="$top/stdout"
mkdir -p "$work"
cd "$work" || exit 1
printf 'keep\n' >appended.txt
before=$(kept appended.txt)
"$exe" -o /dev/stdout "${logs[@]}" >>appended.txt
check "/dev/stdout appending to a file: exit status" is "$?" 0
check "/dev/stdout appending to a file: its bytes, then the report" holds appended.txt \
    "keep"$'\n'"$report"
check "/dev/stdout appending to a file: the same file" is "$(kept appended.txt)" "$before"
"$exe" -o /dev/stdout "${logs[@]}" | cat >from_pipe
check "/dev/stdout to a pipe: exit status" is "${PIPESTATUS[0]}" 0
check "/dev/stdout to a pipe: the report" same from_pipe "$golden"
"$exe" --differences -o /dev/stdout "${logs[@]}" "$src/tests/golden/match42_replay_NK.log" |
    cat >from_pipe
check "--differences -o /dev/stdout to a pipe: exit status" is "${PIPESTATUS[0]}" 3
check "--differences -o /dev/stdout to a pipe: the list" test -s from_pipe
if command -v python3 >/dev/null; then
    python3 -c '
import socket, subprocess, sys
ours, theirs = socket.socketpair()
run = subprocess.Popen([sys.argv[1], "-o", "/dev/stdout"] + sys.argv[2:], stdout=theirs)
theirs.close()
while True:
    data = ours.recv(65536)
    if not data:
        break
    sys.stdout.buffer.write(data)
sys.exit(run.wait())
' "$exe" "${logs[@]}" >from_socket
    check "/dev/stdout to a socket: exit status" is "$?" 0
    check "/dev/stdout to a socket: the report" same from_socket "$golden"
else
    skip "/dev/stdout to a socket: no python3 to make one"
fi
check "/dev/stdout: no temporary file" no_temp_files "$work"

# --- A signal in the middle of a save ---------------------------------------------------------
# A save of a large report is caught while its temporary file or its copy of the old text exists
# (by polling for it), stopped there, sent the signal and let go on. It must end by that signal
# and leave no temporary file and no copy; a file being replaced keeps its old text, a file
# rewritten in place (it has a second name) holds either text whole. A save that ends before it
# is caught is run again, five times at most. SIGQUIT and SIGXCPU would dump a core: none here.
ulimit -c 0
perl -e 'print "1:X:PM:q;upCardView\n2:X:GE:\n" x 3_000_000' >"$top/huge.log"
"$exe" "$top/huge.log" >"$top/huge_report.txt"
either_text() { holds "$1" "$old_text" || same "$1" "$top/huge_report.txt"; }
saving() { compgen -G "$1/.ruk-save-*" >/dev/null || compgen -G "$1/*.ruk-old*" >/dev/null; }
signal_case() { # signal_case NAME LINKED SIGNAL STATUS
    local name=$1 linked=$2 signal=$3 want=$4 attempt pid caught=false polls
    for attempt in 1 2 3 4 5; do
        work="$top/signal"
        rm -rf "$work"
        mkdir -p "$work"
        printf '%s' "$old_text" >"$work/out.txt"
        [ "$linked" = yes ] && ln "$work/out.txt" "$work/other.txt"
        # With the signals' own actions: a background job ignores SIGINT and SIGQUIT otherwise.
        env --default-signal "$exe" -o "$work/out.txt" "$top/huge.log" &
        pid=$!
        polls=0
        while [ "$polls" -lt 1000000 ] && kill -0 "$pid" 2>/dev/null; do
            if saving "$work"; then
                kill -STOP "$pid"
                if saving "$work"; then
                    caught=true
                    kill -"$signal" "$pid"
                fi
                kill -CONT "$pid"
                break
            fi
            polls=$((polls + 1))
        done
        wait "$pid" 2>/dev/null
        status=$?
        $caught && break
    done
    if ! $caught; then
        skip "$name: the save always ended before it could be caught (attempt $attempt)"
        return
    fi
    check "$name: ended by SIG$signal (status $status)" is "$status" "$want"
    check "$name: no temporary file, no copy" no_temp_files "$work"
    if [ "$linked" = yes ]; then
        check "$name: old or new text, whole" either_text "$work/out.txt"
        check "$name: still two names" is "$(stat -c %h "$work/out.txt")" 2
    else
        check "$name: old text kept" holds "$work/out.txt" "$old_text"
    fi
}
signal_case "SIGTERM while replacing a file" no TERM 143
signal_case "SIGTERM while rewriting a file with two names" yes TERM 143
signal_case "SIGQUIT while rewriting a file with two names" yes QUIT 131
signal_case "SIGXCPU while replacing a file" no XCPU 152

# --- SIGKILL in the middle of a save written in place -------------------------------------------
# Nothing catches SIGKILL. A file with two names, holding a large old text, is saved in place and
# killed at 20 moments spread over its save, from its copy's making to its end; each time, the
# old or the new text must be whole: in the file, or in the copy named after it.
# Two logs of a million games each, whose reports (29 MB) differ: the old text and the new one.
perl -e 'print "1:X:PM:q;upCardView\n2:X:GE:\n" x 1_000_000' >"$top/old.log"
perl -e 'print "1:X:PM:q;colorCardView\n2:X:GE:\n" x 1_000_000' >"$top/new.log"
"$exe" "$top/old.log" >"$top/old_report.txt"
"$exe" "$top/new.log" >"$top/new_report.txt"
work="$top/kill"
mkdir -p "$work"
fresh_target() {
    rm -f "$work"/out.txt* "$work"/other.txt "$work"/.ruk-save-*
    cp "$top/old_report.txt" "$work/out.txt"
    ln "$work/out.txt" "$work/other.txt"
}
now_us() { echo $(($(date +%s%N) / 1000)); }
# start_save: starts saving new.log's report to out.txt and polls until its copy is there.
start_save() {
    "$exe" -o "$work/out.txt" "$top/new.log" 2>/dev/null &
    pid=$!
    local polls=0
    until saving "$work" || ! kill -0 "$pid" 2>/dev/null || [ "$polls" -ge 1000000 ]; do
        polls=$((polls + 1))
    done
}
# One save, not killed, for how long it takes from its copy's start to its end.
fresh_target
start_save
began=$(now_us)
wait "$pid"
span=$(($(now_us) - began))
whole_somewhere() {
    same "$work/out.txt" "$top/new_report.txt" || same "$work/out.txt" "$top/old_report.txt" ||
        same "$work/out.txt.ruk-old" "$top/old_report.txt"
}
in_copy=0
for kill in $(seq 0 19); do
    fresh_target
    start_save
    # The moment: a twentieth more of the save's span each time.
    at=$((span * kill / 20))
    sleep "$(printf '%d.%06d' $((at / 1000000)) $((at % 1000000)))"
    kill -KILL "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
    check "SIGKILL $kill/20 through an in-place save: a text whole, in the file or its copy" \
        whole_somewhere
    if [ -e "$work/out.txt.ruk-old" ] && ! same "$work/out.txt" "$top/old_report.txt"; then
        in_copy=$((in_copy + 1))
    fi
done
echo "SIGKILL in an in-place save: $in_copy of 20 kills left the old text in the copy only" \
    "(a save takes $((span / 1000)) ms from its copy's start)"

# copy_while_saving GLOB COMMAND...: runs COMMAND (a save) in the background, stops it once a
# file matches GLOB, and prints that file's owner, group and mode; nothing when the save always
# ended first (five tries).
copy_while_saving() {
    local glob=$1 try polls pid copy
    shift
    for try in 1 2 3 4 5; do
        "$@" 2>/dev/null &
        pid=$!
        polls=0
        copy=
        while [ -z "$copy" ] && [ "$polls" -lt 1000000 ] && kill -0 "$pid" 2>/dev/null; do
            copy=$(compgen -G "$glob" | head -n 1)
            polls=$((polls + 1))
        done
        if [ -n "$copy" ]; then
            kill -STOP "$pid"
            stat -c '%u:%g %a' "$copy" 2>/dev/null && try=done
            kill -CONT "$pid"
        fi
        wait "$pid"
        [ "$try" = done ] && return
    done
}
if [ "$(id -u)" = 0 ]; then
    fresh_target
    chown 65534:65534 "$work/out.txt"
    chmod 640 "$work/out.txt"
    copy=$(copy_while_saving "$work/out.txt.ruk-old" "$exe" -o "$work/out.txt" "$top/new.log")
    if [ -n "$copy" ]; then
        check "the copy of another user's file: that user's, in the file's mode" is "$copy" \
            "65534:65534 640"
    else
        skip "the copy's owner and mode: the save always ended before it could be caught"
    fi
fi

# A save that finds the copy a killed save left: leaves it, says so, and saves.
fresh_target
cp "$top/old_report.txt" "$work/out.txt.ruk-old"
printf 'mixed' >"$work/out.txt"
run -o "$work/out.txt" "${logs[@]}"
check "after a stopped save: exit status" is "$status" 0
said="ruk-report: $work/out.txt: an earlier save was stopped; the old text is in"
check "after a stopped save: says where the old text is" is "$err" "$said $work/out.txt.ruk-old"
check "after a stopped save: the report is saved" same "$work/out.txt" "$golden"
check "after a stopped save: the copy left as it was" same "$work/out.txt.ruk-old" \
    "$top/old_report.txt"
check "after a stopped save: no other copy" is \
    "$(ls -A "$work" | grep -v -x -e stdout -e stderr | tr '\n' ' ')" \
    "other.txt out.txt out.txt.ruk-old "

# --- The file-size limit -------------------------------------------------------------------------
# Past `ulimit -f`, the write fails (SIGXFSZ is ignored during a save) and the save fails like on a
# full disk: the old text stays, in place and replaced alike, and nothing is left behind.
size_case() { # size_case NAME LINKED
    work="$top/size"
    rm -rf "$work"
    mkdir -p "$work"
    printf '%s' "$old_text" >"$work/t.txt"
    [ "$2" = yes ] && ln "$work/t.txt" "$work/t2.txt"
    (ulimit -f 500 && run -o "$work/t.txt" "$top/t1/big.log" && echo "$status" >"$top/status")
    status=$(cat "$top/status")
    err=$(cat "$work/stderr")
    check "$1: exit status $status" is "$status" 1
    check "$1: message" is "$err" "ruk-report: $work/t.txt: Stream write error"
    check "$1: old text kept" holds "$work/t.txt" "$old_text"
    [ "$2" = yes ] && check "$1: the other name too" holds "$work/t2.txt" "$old_text"
    rm -f "$work/stdout" "$work/stderr"
    local left="t.txt "
    [ "$2" = yes ] && left="t.txt t2.txt "
    check "$1: nothing left" is "$(ls -A "$work" | tr '\n' ' ')" "$left"
}
size_case "past the file-size limit, replacing" no
size_case "past the file-size limit, in place" yes

# --- Two saves of one file at once ---------------------------------------------------------------
# A save waits while another holds the file's lock (taken here with flock(1)), and writes only
# once it is free. Then two saves of one file with two names, started together, a few times: the
# file ends with one report whole, and both say success.
work="$top/two"
mkdir -p "$work"
printf '%s' "$old_text" >"$work/t.txt"
ln "$work/t.txt" "$work/t2.txt"
exec 8<"$work/t.txt"
flock -x 8
"$exe" -o "$work/t.txt" "${logs[@]}" 8<&- &
pid=$!
waiting() { grep -q -E "^[0-9]+: -> FLOCK +ADVISORY +WRITE $pid " /proc/locks; }
polls=0
until waiting || [ "$polls" -ge 5000 ]; do
    polls=$((polls + 1))
done
check "a save waits for the lock another holds" waiting
check "  and has not written" holds "$work/t.txt" "$old_text"
exec 8<&-
wait "$pid"
check "  then saves once it is free (status $?)" same "$work/t.txt" "$golden"
for round in 1 2 3 4 5; do
    printf '%s' "$old_text" >"$work/t.txt"
    "$exe" -o "$work/t.txt" "$top/old.log" &
    first=$!
    "$exe" -o "$work/t2.txt" "$top/new.log" &
    second=$!
    wait "$first"
    first=$?
    wait "$second"
    second=$?
    check "two saves at once, round $round: both succeed ($first, $second)" is "$first$second" 00
    check "two saves at once, round $round: one report, whole" eval \
        'same "$work/t.txt" "$top/old_report.txt" || same "$work/t.txt" "$top/new_report.txt"'
done
check "two saves at once: no temporary file, no copy" no_temp_files "$work"

# --- Extended attributes ------------------------------------------------------------------------
work="$top/xattr"
mkdir -p "$work"
printf '%s' "$old_text" >"$work/t.txt"
if python3 -c 'import os, sys; os.setxattr(sys.argv[1], "user.note", b"kept")' "$work/t.txt" \
    2>/dev/null; then
    run -o "$work/t.txt" "${logs[@]}"
    check "a file with an extended attribute: saved" same "$work/t.txt" "$golden"
    check "  and the attribute kept" is \
        "$(python3 -c 'import os, sys; print(os.getxattr(sys.argv[1], "user.note").decode())' \
            "$work/t.txt")" kept
else
    skip "extended attribute: this file system (of $work) takes no user attributes"
fi

# --- A folder where the user may make no file ----------------------------------------------------
# As user nobody, a file nobody may write, in a folder of root's: written in place, its copy in
# nobody's temporary folder (and gone again), the file still root's. The program is the copy made
# above that nobody can reach.
if [ "$(id -u)" = 0 ] && command -v setpriv >/dev/null; then
    work="$top/closed"
    mkdir -p "$work/tmp" "$work/logs" "$work/folder"
    cp "${logs[@]}" "$top/new.log" "$work/logs/"
    chmod 755 "$top" "$work" "$work/folder" "$work/logs"
    chmod 644 "$work"/logs/*
    chown 65534:65534 "$work/tmp"
    chmod 700 "$work/tmp"
    printf '%s' "$old_text" >"$work/folder/t.txt"
    chmod 666 "$work/folder/t.txt"
    before=$(kept "$work/folder/t.txt")
    setpriv --reuid=65534 --regid=65534 --clear-groups -- env TMPDIR="$work/tmp" \
        "$top/bin/ruk-report" -o "$work/folder/t.txt" "$work"/logs/match42_CK.log \
        "$work"/logs/match42_NK.log >"$work/stdout" 2>"$work/stderr"
    status=$?
    err=$(cat "$work/stderr")
    check "closed folder, as nobody: exit status $status" is "$status" 0
    check "closed folder, as nobody: no message" is "$err" ""
    check "closed folder, as nobody: the report" same "$work/folder/t.txt" "$golden"
    check "closed folder, as nobody: the same file, owner and mode" is \
        "$(kept "$work/folder/t.txt")" "$before"
    check "closed folder, as nobody: no copy left in the temporary folder" is \
        "$(ls -A "$work/tmp")" ""
    # The copy while it is there: named after the file, nobody's own, readable by nobody else.
    cp "$top/old_report.txt" "$work/folder/t.txt"
    copy=$(copy_while_saving "$work/tmp/t.txt.ruk-old-*" setpriv --reuid=65534 --regid=65534 \
        --clear-groups -- env TMPDIR="$work/tmp" "$top/bin/ruk-report" -o "$work/folder/t.txt" \
        "$work/logs/new.log")
    if [ -n "$copy" ]; then
        check "closed folder, as nobody: the copy is private" is "$copy" "65534:65534 600"
    else
        skip "closed folder, as nobody: the save always ended before its copy could be caught"
    fi
    # A new name there cannot be made.
    setpriv --reuid=65534 --regid=65534 --clear-groups -- env TMPDIR="$work/tmp" \
        "$top/bin/ruk-report" -o "$work/folder/new.txt" "$work"/logs/match42_CK.log \
        >"$work/stdout" 2>"$work/stderr"
    check "closed folder, as nobody: a new name is refused" is "$(cat "$work/stderr")" \
        "ruk-report: Cannot create file \"$work/folder/new.txt\". Permission denied"
else
    skip "closed folder as nobody: needs root and setpriv"
fi

work="$top/t1"
cd "$work" || exit 1

# A small full filesystem: the report does not fit, then no file can even be created.
disk="$top/disk"
mkdir -p "$disk"
if mount -t tmpfs -o size=256k,nr_inodes=16 tmpfs "$disk" 2>"$work/mount_error"; then
    mounted=$disk
    printf 'keep me\n' >"$disk/kept.txt"
    run -o "$disk/kept.txt" "$work/big.log"
    check "full filesystem: exit status" is "$status" 1
    check "full filesystem: message" is "$err" "ruk-report: $disk/kept.txt: Stream write error"
    check "full filesystem: existing file untouched" is "$(cat "$disk/kept.txt")" "keep me"
    check "full filesystem: no temporary file" no_temp_files "$disk"
    check "full filesystem: the space is free again" \
        test "$(df -k --output=used "$disk" | tail -1)" -le 8
    # A report that fits is written: the filesystem itself works.
    run -o "$disk/small.txt" "${logs[@]}"
    check "small filesystem, small report: exit status" is "$status" 0
    check "small filesystem, small report: written" same "$disk/small.txt" "$golden"
    rm -f "$disk/small.txt"
    # No free inode: the new file cannot be created.
    i=0
    while { : >"$disk/fill$i"; } 2>/dev/null; do
        i=$((i + 1))
    done
    run -o "$disk/kept.txt" "${logs[@]}"
    check "no room for a new file: exit status" is "$status" 1
    check "no room for a new file: message" is "$err" \
        "ruk-report: Cannot create file \"$disk/kept.txt\". No space left on device"
    check "no room for a new file: existing file untouched" is "$(cat "$disk/kept.txt")" "keep me"
    check "no room for a new file: no temporary file" no_temp_files "$disk"
    # A read-only file system: the system's own reason.
    if mount -o remount,ro "$disk" 2>/dev/null; then
        run -o "$disk/kept.txt" "${logs[@]}"
        check "read-only file system: message" is "$err" \
            "ruk-report: Cannot create file \"$disk/kept.txt\". Read-only file system"
        check "read-only file system: file untouched" is "$(cat "$disk/kept.txt")" "keep me"
    else
        skip "read-only file system: cannot remount the small tmpfs read-only"
    fi
else
    skip "full filesystem: cannot mount a small tmpfs here ($(head -c 200 "$work/mount_error"))"
fi

summary save
