#!/usr/bin/env bash
# Starts the real program on a virtual X display (Xvfb), waits for its window "Ruk", checks its
# size and takes a screenshot of the screen.
# Usage: smoke_test.sh PATH/TO/ruk SCREENSHOT.png
set -u
exe=$1
shot=$2

work=$(mktemp -d /tmp/ruk-smoke.XXXXXX)
xvfb_pid=
ruk_pid=
cleanup() {
    [ -n "$ruk_pid" ] && kill "$ruk_pid" 2>/dev/null && wait "$ruk_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT

# shellcheck source=tests/lib.sh
. "$(dirname "${BASH_SOURCE[0]}")/../lib.sh"

# A display of our own: Xvfb picks a free number and writes it once it accepts connections.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:"
    cat "$work/xvfb.log"
    exit 1
fi
export DISPLAY=":$(head -n 1 "$work/display")"

(cd "$work" && QT_QPA_PLATFORM=xcb exec "$exe") >"$work/ruk.log" 2>&1 &
ruk_pid=$!

window=
for _ in $(seq 200); do
    window=$(xwininfo -root -tree 2>/dev/null | awk '/"Ruk": \("ruk"/ {print $1; exit}')
    [ -n "$window" ] && break
    kill -0 "$ruk_pid" 2>/dev/null || break
    sleep 0.1
done
check "a window titled Ruk appears" test -n "$window"
if [ -z "$window" ]; then
    cat "$work/ruk.log"
    echo "0 passed, $((failed)) failed"
    exit 1
fi
sleep 1 # let it paint

info=$(xwininfo -id "$window")
width=$(awk '/Width:/ {print $2}' <<<"$info")
height=$(awk '/Height:/ {print $2}' <<<"$info")
# 698 wide; 543 under the menu bar, plus the menu bar.
check "window is 698 wide" test "$width" = 698
check "window is 543 high plus a menu bar" test "$height" -gt 543 -a "$height" -lt 600

rm -f "$shot"
import -window root "$shot"
check "screenshot taken" test -s "$shot"
check "program still running" kill -0 "$ruk_pid"
echo "screenshot: $shot"

summary smoke
