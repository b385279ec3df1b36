#!/usr/bin/env bash
# ruk-report -o when the disk fails: a full device, a full small filesystem, devices and pipes
# as the target. Each failure must give the right message and exit status 1, leave an existing
# file as it was and leave no temporary file behind. (A missing folder and a folder as the target
# are in cli_test.sh.)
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
