#!/usr/bin/env bash
# Cross-compiles the core, ruk-report, the native window ruk.exe and their tests for 64-bit
# Windows (preset "windows") and runs them under wine, on a private X display with a window
# manager: the core, command and window tests, then ruk-report.exe and ruk.exe end to end. Quiet
# when all is well; prints what failed and exits non-zero otherwise.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

log=$(mktemp -d /tmp/ruk-windows-log.XXXXXX)
prefix=""
wineserver=true
cleanup() {
    if [ -n "$prefix" ]; then
        WINEPREFIX="$prefix" timeout 30 "$wineserver" -k >/dev/null 2>&1 || true
        rm -rf "$prefix"
    fi
    stop_display
    rm -rf "$log"
}
# shellcheck source=tests/x11.sh
. "$root/tests/x11.sh"
trap cleanup EXIT

fail() {
    echo "windows: $*" >&2
    exit 1
}

# Build, showing the output only when it fails.
if ! { cmake --preset windows && cmake --build --preset windows; } >"$log/build.txt" 2>&1; then
    cat "$log/build.txt" >&2
    fail "build failed"
fi

# Each layer sees only its own headers and those below it, through forwarding headers, as where
# symbolic links cannot be made.
if ! cmake -DBUILD=build/windows -P tests/layers_test.cmake >"$log/layers.txt" 2>&1; then
    cat "$log/layers.txt" >&2
    fail "an include runs back up a layer"
fi

# The programs are Windows' own: no DLL beside the system's (no C++ runtime, no toolkit).
system_dlls='^(kernel32|user32|gdi32|comdlg32|comctl32|shell32|advapi32|msvcrt|imm32|msimg32|ole32|oleaut32)\.dll$'
for exe in build/windows/ui/win32/ruk.exe build/windows/ruk-report.exe; do
    others=$(x86_64-w64-mingw32-objdump -p "$exe" | awk '/DLL Name:/ {print tolower($3)}' |
        grep -v -E "$system_dlls" || true)
    [ -z "$others" ] || fail "$exe needs DLLs beside Windows' own: $others"
done

# Both programs carry their version and a copyright line that names a holder and a year.
for exe in build/windows/ui/win32/ruk.exe build/windows/ruk-report.exe; do
    # UTF-16 in the resource: "Copyright (C) 20NN T...", the year and then the holder.
    grep -a -q -P 'C\x00o\x00p\x00y\x00r\x00i\x00g\x00h\x00t\x00 \x00\(\x00C\x00\)\x00 \x002\x000\x00[0-9]\x00[0-9]\x00 \x00T' \
        "$exe" ||
        fail "$exe has no copyright line in its version resource"
done

# The zip as CPack packs it from this build: the programs, and the texts as in the source with
# every line ending in CR LF, README.txt being the Windows user's page.
zipdir="$log/zip"
if ! cpack --config build/windows/CPackConfig.cmake -B "$zipdir" >"$log/cpack.txt" 2>&1; then
    cat "$log/cpack.txt" >&2
    fail "cpack could not make the zip"
fi
version=$(sed -n 's/^project(ruk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir "$zipdir/unzipped"
(cd "$zipdir/unzipped" && cmake -E tar xf "$zipdir/ruk-$version-win64.zip") ||
    fail "no ruk-$version-win64.zip to unpack"
unzipped="$zipdir/unzipped/ruk-$version-win64"
for exe in ruk.exe ruk-report.exe; do
    [ -n "$(find "$unzipped" -name "$exe")" ] || fail "the zip holds no $exe"
done
scintilla_dir=$(sed -n 's/^RUK_SCINTILLA_DIR:PATH=//p' build/windows/CMakeCache.txt)
for text in README.txt:data/windows-readme.txt LICENSE.txt:LICENSE \
    Scintilla-License.txt:"$scintilla_dir/License.txt"; do
    awk '{ sub(/\r$/, ""); printf "%s\r\n", $0 }' "${text#*:}" | cmp -s - "$unzipped/${text%%:*}" ||
        fail "the zip's ${text%%:*} is not ${text#*:} with CR LF line ends"
done

# shellcheck source=scripts/wine.sh
. "$root/scripts/wine.sh"
find_wine
[ -n "$wine" ] || fail "no wine64 loader found (install wine64)"

# A fresh, private wine prefix: quiet, no prompts for the .NET and HTML engines, UTF-8 arguments.
prefix=$(mktemp -d /tmp/ruk-wine.XXXXXX)
export WINEPREFIX="$prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" LC_ALL=C.UTF-8
# A private X display with a window manager for the windows, started before the first wine
# program so that the whole wine session uses it (sets DISPLAY).
start_display "$log" || fail "no X display"
# One wine server for the whole session, kept until cleanup stops it, and the prefix set up before
# the first test: a server that quits between two programs, or a prefix still being set up while
# a test runs, can cut a test off ("recvmsg: Connection reset by peer").
"$wineserver" -p >/dev/null 2>&1 || true
if ! timeout 300 "$wine" wineboot --init >"$log/wineboot.txt" 2>&1; then
    cat "$log/wineboot.txt" >&2
    fail "wine could not set up its prefix"
fi

# The core tests (shared and Windows-only), the window's commands and the native window, each in
# one process.
summary=""
for tests in ruk_core_tests ruk_commands_tests win32/ruk_win32_tests; do
    if ! timeout 300 "$wine" "build/windows/tests/$tests.exe" --gtest_brief=1 \
        >"$log/${tests#*/}.txt" 2>&1; then
        cat "$log/${tests#*/}.txt" >&2
        fail "${tests#*/} failed under wine"
    fi
    passed_line=$(grep -a "\[  PASSED  \]" "$log/${tests#*/}.txt" | tr -d "\r" | sed "s/.*\] //; s/ tests\?\.$/ passed/")
    summary="$summary${summary:+, }${tests#*/}: ${passed_line:-passed}"
done

# ruk-report.exe end to end. The logs are copied to a folder whose path holds no role letters,
# since the role of a log is read from its full path.
exe="$root/build/windows/ruk-report.exe"
# shellcheck source=tests/lib.sh
. "$root/tests/lib.sh"
new_work_folder ruk-wine-e2e
# The prefix is removed by cleanup; the work folder too.
trap 'cleanup; rm -rf "$work"' EXIT
winpath() { # the path wine's drive Z: gives a file of this system, with backslashes
    printf 'Z:%s' "${1//\//\\}"
}

report_failure() { echo "  status $status, standard error: $err"; }
run() { # run ARGS...: sets $status and $err; standard output goes to $work/stdout
    set +e
    timeout 120 "$wine" "$exe" "$@" >"$work/stdout" 2>"$work/stderr"
    status=$?
    set -e
    err=$(tr -d '\r' <"$work/stderr")
}

cd "$work"
cp "$root/examples/match42_CK.log" "$root/examples/match42_NK.log" .

run match42_CK.log ./match42_NK.log
check "report of the examples, relative paths" same stdout "$golden"
check "report exit status" is "$status" 0

run "$(winpath "$work/match42_CK.log")" "$(winpath "$work/match42_NK.log")"
check "report of the examples, drive letter and backslashes" same stdout "$golden"

mkdir "été κ 日本"
cp match42_CK.log "été κ 日本/partie_CK.log"
cp match42_NK.log "été κ 日本/ü_NK.log"
run "été κ 日本/partie_CK.log" "$work/été κ 日本/ü_NK.log"
check "report of logs with non-ASCII names" same stdout "$golden"

# cmd leaves wildcards to the program: they name the folder's files, in the folder's order.
run "*.log"
check "wildcard: the logs that match" same stdout "$golden"
run "match42_?K.log" "nomatch*.log"
check "wildcard that matches nothing: kept, and reading it fails" is "$status" 1
check "  saying File not found and naming the pattern" is "$err" \
    "ruk-report: $(winpath "$work/nomatch*.log"): File not found"
run "/?"
check "/? prints the help" grep -q '^Usage: ruk-report' stdout

printf 'old contents\r\n' >report.txt
run -o report.txt match42_CK.log match42_NK.log
check "-o over an existing file: exit status" is "$status" 0
check "-o over an existing file: the report" same report.txt "$golden"
check "-o: nothing on standard output" empty stdout
check "-o: no temporary file left" no_temp_files "$work"

printf 'keep me\r\n' >kept.txt
run -o kept.txt match42_CK.log missing.log match42_NK.log
check "missing log: exit status" is "$status" 1
check "missing log: message names the full path" is "$err" \
    "ruk-report: $(winpath "$work/missing.log"): File not found"
check "missing log: existing output untouched" is "$(cat kept.txt)" $'keep me\r'
check "missing log: nothing on standard output" empty stdout

mkdir folder
run folder
check "folder as log: exit status" is "$status" 1
check "folder as log: message" is "$err" "ruk-report: $(winpath "$work/folder"): File access denied"

run -o "no/such/folder/r.txt" match42_CK.log
check "missing output folder: exit status" is "$status" 1
check "missing output folder: message" is "${err%%\". *}" \
    "ruk-report: Cannot create file \"no/such/folder/r.txt"

run -o folder match42_CK.log
check "output is a folder: exit status" is "$status" 1
check "output is a folder: message" is "${err%%\". *}" "ruk-report: Cannot create file \"folder"
check "output is a folder: folder kept and empty" test -d folder -a -z "$(ls -A folder)"
check "output is a folder: no temporary file beside it" no_temp_files "$work"

# A file you may write in a folder where you may make no file (here a read-only mount of the
# folder, with the file mounted writable over it): written in place, its old text kept meanwhile
# in the user's temporary folder, and nothing left there.
mkdir closed
printf 'old text\r\n' >closed/t.txt
temp_folder="$prefix/drive_c/users/$(id -un)/AppData/Local/Temp"
if mount --bind closed closed 2>/dev/null; then
    if mount -o remount,bind,ro closed && mount --bind closed/t.txt closed/t.txt &&
        mount -o remount,bind,rw closed/t.txt; then
        run -o "$(winpath "$work/closed/t.txt")" match42_CK.log match42_NK.log
        check "closed folder: exit status" is "$status" 0
        check "closed folder: written in place" same closed/t.txt "$golden"
        check "closed folder: no copy left in the temporary folder" is \
            "$(find "$temp_folder" -name 't.txt.ruk-old*' 2>/dev/null)" ""
        umount closed/t.txt || true
    else
        echo "SKIPPED: closed folder: cannot mount the file over a read-only folder"
    fi
    umount closed || true
else
    echo "SKIPPED: closed folder: cannot mount here (needs root)"
fi

if [ "$failed" -ne 0 ]; then
    fail "ruk-report.exe: $passed passed, $failed failed"
fi
report_checks=$passed

# The native window ruk.exe, driven by the keyboard as a person would.
shot="$root/build/windows/tests/win32/ruk-window.png"
if ! timeout 600 bash "$root/tests/win32/end_to_end.sh" "$wine" "$root/build/windows" "$shot" \
    >"$log/window.txt" 2>&1; then
    cat "$log/window.txt" >&2
    fail "ruk.exe end to end failed"
fi
window_checks=$(grep -a "^ruk.exe: " "$log/window.txt" | sed "s/^ruk.exe: //; s/, 0 failed//")
echo "windows: the zip's texts have CR LF; under wine: $summary;" \
    "ruk-report.exe: $report_checks checks passed;" \
    "ruk.exe: $window_checks (screenshots: build/windows/tests/win32/ruk-window.png," \
    "ruk-window-marks.png, ruk-window-records.png, ruk-window-high-contrast.png," \
    "ruk-window-scale-2.png and ruk-window-followed.png)"
