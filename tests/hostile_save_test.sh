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
# A save of a large report is caught while its temporary file exists (by polling for it), stopped
# there, sent SIGTERM and let go on. It must end by SIGTERM (status 143) and leave no temporary
# file; a file being replaced keeps its old text, a file rewritten in place (it has a second
# name) holds either text whole. A save that ends before it is caught is run again, five times
# at most.
perl -e 'print "1:X:PM:q;upCardView\n2:X:GE:\n" x 3_000_000' >"$top/huge.log"
"$exe" "$top/huge.log" >"$top/huge_report.txt"
either_text() { holds "$1" "$old_text" || same "$1" "$top/huge_report.txt"; }
signal_case() { # signal_case NAME LINKED
    local name=$1 linked=$2 attempt pid caught=false polls
    for attempt in 1 2 3 4 5; do
        work="$top/signal"
        rm -rf "$work"
        mkdir -p "$work"
        printf '%s' "$old_text" >"$work/out.txt"
        [ "$linked" = yes ] && ln "$work/out.txt" "$work/other.txt"
        "$exe" -o "$work/out.txt" "$top/huge.log" &
        pid=$!
        polls=0
        while [ "$polls" -lt 1000000 ] && kill -0 "$pid" 2>/dev/null; do
            if compgen -G "$work/.ruk-save-*" >/dev/null; then
                kill -STOP "$pid"
                if compgen -G "$work/.ruk-save-*" >/dev/null; then
                    caught=true
                    kill -TERM "$pid"
                fi
                kill -CONT "$pid"
                break
            fi
            polls=$((polls + 1))
        done
        wait "$pid"
        status=$?
        $caught && break
    done
    if ! $caught; then
        skip "$name: the save always ended before it could be caught (attempt $attempt)"
        return
    fi
    check "$name: ended by SIGTERM (status $status)" is "$status" 143
    check "$name: no temporary file" no_temp_files "$work"
    if [ "$linked" = yes ]; then
        check "$name: old or new text, whole" either_text "$work/out.txt"
        check "$name: still two names" is "$(stat -c %h "$work/out.txt")" 2
    else
        check "$name: old text kept" holds "$work/out.txt" "$old_text"
    fi
}
signal_case "SIGTERM while replacing a file" no
signal_case "SIGTERM while rewriting a file with two names" yes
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
else
    skip "full filesystem: cannot mount a small tmpfs here ($(head -c 200 "$work/mount_error"))"
fi

summary save
