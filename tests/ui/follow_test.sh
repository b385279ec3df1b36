#!/usr/bin/env bash
# The real window `ruk` following its logs as they change, on a private X display with a window
# manager, in a D-Bus session of its own with the accessibility bus, so that its status line is
# read as a screen reader reads it (tests/ui/status_line.py). Two logs grow by a game: the
# window reads them again by itself, says so in its status line, and the caret stays where it was
# (a letter typed there lands on game 2's deal line). With the caret on a boxed move, the status
# line says the record behind it. Once edited, the text is not replaced when a log grows again:
# the status line says that it changed on disk. Leaves screenshots of the window with the status
# line saying what it read, and the record behind the move.
# Usage: follow_test.sh PATH/TO/ruk PATH/TO/ruk-report SCREENSHOT.png
set -u
if [ -z "${RUK_FOLLOW_SESSION:-}" ]; then
    RUK_FOLLOW_SESSION=1 exec timeout 300 dbus-run-session -- bash "$0" "$@"
fi
exe=$(realpath "$1")
report_exe=$(realpath "$2")
shot=$(realpath "$3")
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib.sh
. "$here/../lib.sh"
# shellcheck source=tests/x11.sh
. "$here/../x11.sh"

new_work_folder ruk-follow
ruk_pid=
cleanup() {
    [ -n "$ruk_pid" ] && kill "$ruk_pid" 2>/dev/null && wait "$ruk_pid" 2>/dev/null
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
report_failure() { sed 's/^/  ruk: /' "$work/ruk.log" | tail -n 20; }

cd "$work" || exit 1
followed_logs "$work"
grow() { grow_log "$work" "$1"; }
# status_says TEXT: the status line says TEXT, within 30 seconds.
status_says() {
    local said status
    said=$(/usr/bin/python3 "$here/status_line.py" "$1" 30)
    status=$?
    echo "  status line: $said"
    return "$status"
}
# save_as NAME: File > Save as NAME.txt, waited for.
save_as() {
    xdotool mousemove --window "$window" 20 10 click 1
    wait_for_popup_menu 10 ruk
    keys "$window" Down Down Return
    local dialog
    dialog=$(wait_for_window "Save As")
    type_text "$dialog" "$1"
    keys "$dialog" Return
    wait_for_file "$work/$1.txt"
}

start_display "$work" || exit 1
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || { echo "no accessibility bus"; exit 1; }
QT_QPA_PLATFORM=xcb "$exe" followed_CK.log followed_NK.log >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "a window for the followed logs" test -n "$window"
[ -n "$window" ] || { summary "following the logs"; exit 1; }

# The caret on game 2's deal line, then both logs grow by a game.
keys "$window" ctrl+Home Down Down Down Down Down
grow CK
grow NK
check "two logs grown on disk: read again, as the status line says" \
    status_says "Read again: 3 games (1 more), 1 disagrees (1 more)"
rm -f "$shot"
import -window root "$shot"
check "  screenshot taken" test -s "$shot"
"$report_exe" -o grown.txt followed_CK.log followed_NK.log
type_text "$window" X
check "  the new game shown, the caret where it was" save_as followed
sed '6s/^/X/' grown.txt >followed-expected.txt
check "  (a letter typed lands on game 2's deal line)" same followed.txt followed-expected.txt

# The caret on game 3's boxed move NK (the NK player's fourth): the status line says the record
# behind it.
keys "$window" ctrl+Home Down Down Down Down Down Down Down Down Down Down Down Down Down \
    Right Right Right
check "the caret on a boxed move: the status line says its record" \
    status_says "followed_NK.log:44: 44:EV:RM:3;numberCardView;0;5   move 4 of 5"
record_shot=${shot%.png}-record.png
rm -f "$record_shot"
import -window root "$record_shot"
check "  screenshot taken" test -s "$record_shot"

# Edited now: a log that grows again is not read, and the status line says so.
grow NK
check "edited, a log grown again: the status line says it changed on disk" \
    status_says "followed_NK.log changed on disk: F5 reads the logs again"
check "  and the text is not replaced" save_as edited
check "  (the text as edited)" same edited.txt followed-expected.txt

[ -n "$window" ] && keys "$window" alt+F4
check "closing the window ends the program" wait_for_exit "$ruk_pid"
ruk_pid=
echo "screenshot: $shot"
echo "screenshot of the status line on a boxed move: $record_shot"
summary "following the logs"
