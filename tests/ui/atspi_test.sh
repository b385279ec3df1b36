#!/usr/bin/env bash
# The real window `ruk` as a screen reader reads it: on a private X display with a window manager
# and a D-Bus session of its own with the accessibility bus, an AT-SPI client
# (tests/ui/atspi_client.py, on python3-pyatspi, as Orca reads a program) finds the text area,
# reads the report's first deal line, follows the caret to game 2 with F8, hears its tip and a
# typed letter. Prints what the client read.
# Usage: atspi_test.sh PATH/TO/ruk
set -u
exe=$1
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib.sh
. "$here/../lib.sh"
# shellcheck source=tests/x11.sh
. "$here/../x11.sh"

new_work_folder ruk-atspi
cleanup() {
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
start_display "$work" || exit 1
cp "$examples/match42_CK.log" "$examples/match42_NK.log" "$here/../golden/match42_replay_NK.log" \
    "$work/"

# In the session: accessibility switched on as a desktop switches it on for a screen reader
# (which starts the accessibility bus), then ruk with three logs that disagree, then the client.
cat >"$work/session.sh" <<'EOF'
set -u
dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
    org.freedesktop.DBus.Properties.Set string:org.a11y.Status string:IsEnabled \
    variant:boolean:true >/dev/null || exit 1
cd "$WORK" && QT_QPA_PLATFORM=xcb "$EXE" match42_CK.log match42_NK.log match42_replay_NK.log \
    >"$WORK/ruk.log" 2>&1 &
ruk_pid=$!
. "$HERE/../x11.sh"
window=$(wait_for_window Ruk 60)
status=1
if [ -n "$window" ]; then
    timeout 120 /usr/bin/python3 "$HERE/atspi_client.py" "$window" \
        "$HERE/../golden/match42_with_replay.txt"
    status=$?
fi
kill "$ruk_pid" 2>/dev/null
wait "$ruk_pid" 2>/dev/null
exit "$status"
EOF
WORK=$work EXE=$exe HERE=$here timeout 300 dbus-run-session -- bash "$work/session.sh" \
    >"$work/client.txt" 2>"$work/client-errors.txt"
status=$?
sed 's/^/  /' "$work/client.txt"
report_failure() { sed 's/^/  /' "$work/client-errors.txt" "$work/ruk.log" | tail -n 20; }
check "an AT-SPI client reads the text area, follows the caret and hears a typed letter" \
    is "$status" 0
summary "screen reader"
