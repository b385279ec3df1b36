#!/usr/bin/env bash
# The real window `ruk` on a private X display with a window manager, driven by keyboard and mouse
# as a person would: --help and --version with no display; File > Open with the two example logs typed into the dialog, File > Save as
# with a name typed without extension, a typed missing log, and Quit; then `ruk LOG...` with three
# logs whose games disagree, and the records of one of its games. Leaves a screenshot of the
# window with the report in it, and one of the marked report (SCREENSHOT with "-marks" before
# ".png").
# Usage: end_to_end.sh PATH/TO/ruk SCREENSHOT.png
set -u
exe=$1
shot=$2
marks_shot=${shot%.png}-marks.png
six_shot=${shot%.png}-six-logs.png
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib.sh
. "$here/../lib.sh"
# shellcheck source=tests/x11.sh
. "$here/../x11.sh"

new_work_folder ruk-window-e2e
ruk_pid=
cleanup() {
    [ -n "$ruk_pid" ] && kill "$ruk_pid" 2>/dev/null && wait "$ruk_pid" 2>/dev/null
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
# On a failure: what the program said, and the screen as it was, beside the screenshot.
report_failure() {
    sed 's/^/  ruk: /' "$work/ruk.log" | tail -n 20
    import -window root "${shot%.png}-failed.png" 2>/dev/null &&
        echo "  the screen: ${shot%.png}-failed.png"
}

# --help and --version print and end, with no display needed.
help=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" --help 2>&1)
check "ruk --help prints its usage with no display" is "${help%%$'\n'*}" "Usage: ruk [LOG...]"
version=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" --version 2>&1)
check "ruk --version prints its version" is "${version% *}" "ruk"
# An unknown option: the usage on standard error, status 2, no window (and no display needed).
bogus=$(env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM timeout 20 "$exe" --bogus 2>&1 >/dev/null)
bogus_status=$?
check "ruk --bogus ends with status 2" is "$bogus_status" 2
check "  saying so, with the usage" is "$(printf '%s' "$bogus" | head -n 2)" \
    $'ruk: unknown option --bogus\nUsage: ruk [LOG...]'

start_display "$work" || exit 1
cp "$examples/match42_CK.log" "$examples/match42_NK.log" "$work/"
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$exe") >"$work/ruk.log" 2>&1 &
ruk_pid=$!

window=$(wait_for_window Ruk)
check "a window titled Ruk appears" test -n "$window"
[ -n "$window" ] || { summary window; exit 1; }
read -r width height < <(xdotool getwindowgeometry "$window" |
    awk -F'[ x]+' '/Geometry:/ {print $3, $4}')
# 698 wide; 543 under the menu bar, plus the menu bar.
check "window is 698 wide" is "$width" 698
check "window is 543 high plus a menu bar" test "$height" -gt 543 -a "$height" -lt 600

# menu ITEM: opens File with the mouse and picks its ITEM-th item with the keyboard.
menu() {
    xdotool mousemove --window "$window" 20 10 click 1
    check "File opens" wait_for_popup_menu 10 ruk
    keys "$window" $(printf 'Down %.0s' $(seq "$1")) Return
}

# The menu's access keys: Alt+F, then O, opens the open dialog; Escape closes it.
keys "$window" alt+f
check "Alt+F opens the menu File" wait_for_popup_menu 10 ruk
keys "$window" o
dialog=$(wait_for_window Open)
check "  and O picks Open" test -n "$dialog"
[ -n "$dialog" ] && keys "$dialog" Escape
check "  which Escape closes" wait_until_gone Open

# File > Open, the two logs typed into the dialog's name field.
menu 1
dialog=$(wait_for_window Open)
check "File > Open shows the open dialog" test -n "$dialog"
type_text "$dialog" '"match42_CK.log" "match42_NK.log"'
keys "$dialog" Return
check "the dialog closes" wait_until_gone Open

# File > Save as, a name without extension: saved as .txt, the report byte for byte.
menu 2
dialog=$(wait_for_window "Save As")
check "File > Save as shows the save dialog" test -n "$dialog"
type_text "$dialog" saved
keys "$dialog" Return
check "saved with the default extension" wait_for_file "$work/saved.txt"
check "the saved report is ruk-report's" same "$work/saved.txt" "$golden"

rm -f "$shot"
import -window root "$shot"
check "screenshot taken" test -s "$shot"

# A typed name of a missing log: the error box "Ruk" names it, and the text is emptied.
menu 1
dialog=$(wait_for_window Open)
type_text "$dialog" missing.log
keys "$dialog" Return
box=$(wait_for_window Ruk 30 "$window")
check "a missing log gives an error box captioned exactly Ruk" test -n "$box"
[ -n "$box" ] && keys "$box" Return

# Quit: the box captioned exactly "Confirm"; Yes (the default, Return) ends the program.
menu 3
box=$(wait_for_window Confirm)
check "Quit asks in a box captioned exactly Confirm" test -n "$box"
[ -n "$box" ] && keys "$box" Return
check "Yes ends the program" wait_for_exit "$ruk_pid"
ruk_pid=

# `ruk LOG...`, as the desktop entry starts it: the logs are opened at start. All three games
# disagree, so the screenshot shows the margin and the marks.
cp "$here/../golden/match42_replay_NK.log" "$work/"
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$exe" match42_CK.log match42_NK.log \
    match42_replay_NK.log) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk)
check "ruk LOG... shows a window" test -n "$window"
[ -n "$window" ] || { summary window; exit 1; }
menu 2
dialog=$(wait_for_window "Save As")
type_text "$dialog" marked
keys "$dialog" Return
check "ruk LOG... opened the logs at start" wait_for_file "$work/marked.txt"
check "their report, as ruk-report writes it" same "$work/marked.txt" \
    "$here/../golden/match42_with_replay.txt"
keys "$window" F8 F8
# The menu from the keyboard: F10, and Alt+F.
for key in F10 alt+f; do
    keys "$window" "$key"
    check "$key opens the menu File" wait_for_popup_menu 10 ruk
    keys "$window" Escape Escape
    check "Escape closes it" no_popup_menu 10 ruk
done
rm -f "$marks_shot"
import -window root "$marks_shot"
check "screenshot of the marks taken" test -s "$marks_shot"

# save_as NAME: File > Save as NAME.txt, waited for.
save_as() {
    menu 2
    local dialog
    dialog=$(wait_for_window "Save As")
    type_text "$dialog" "$1"
    keys "$dialog" Return
    wait_for_file "$work/$1.txt"
}
marked_report="$here/../golden/match42_with_replay.txt"
# F12: the records of game 3 beside the report. Leaves a screenshot, "-records" before ".png".
records_shot=${shot%.png}-records.png
records_of_a_game "$window" save_as "$records_shot"
# Ctrl+G, game 3: the caret at the start of its deal line (line 13), where a letter lands.
keys "$window" ctrl+g
box=$(wait_for_window "Go to game")
check "Ctrl+G asks for a game's number" test -n "$box"
[ -n "$box" ] && keys "$box" ctrl+a 3 Return
type_text "$window" G
save_as goto
sed '13s/^/G/' "$marked_report" >"$work/goto-expected.txt"
check "  and puts the caret on that game's deal line" same "$work/goto.txt" "$work/goto-expected.txt"
# Ctrl+F: the find box; Return finds the next NKP (in the odd log of game 3), Escape closes the
# box and leaves it selected, so that a typed letter replaces it.
keys "$window" ctrl+f
box=$(wait_for_window Find)
check "Ctrl+F opens the find box" test -n "$box"
[ -n "$box" ] && type_text "$box" NKP && keys "$box" Return Escape
check "Escape closes it" wait_until_gone Find
type_text "$window" W
save_as found
sed -e '13s/^/G/' -e '17s/NKP/W/' "$marked_report" >"$work/found-expected.txt"
check "  Return found the text and left it selected" same "$work/found.txt" \
    "$work/found-expected.txt"
# F5 after the odd log changed on disk: edits were made, so it asks first (No the default:
# Return keeps them); then Alt+Y reads the logs again.
cp "$work/match42_NK.log" "$work/match42_replay_NK.log"
keys "$window" F5
box=$(wait_for_window Ruk 30 "$window")
check "F5 after edits asks first" test -n "$box"
[ -n "$box" ] && keys "$box" Return
check "  and Return (No) keeps the edits" wait_until_only "$window" Ruk
keys "$window" F5
box=$(wait_for_window Ruk 30 "$window")
[ -n "$box" ] && keys "$box" alt+y
check "  and Yes reads the logs again" wait_until_only "$window" Ruk
save_as reloaded
awk 'NR == 5 || NR == 11 || NR == 17 { print previous; next } { previous = $0; print }' \
    "$marked_report" >"$work/reloaded-expected.txt"
check "  the report of the logs as they now are" same "$work/reloaded.txt" \
    "$work/reloaded-expected.txt"
menu 3
box=$(wait_for_window Confirm)
[ -n "$box" ] && keys "$box" Return
check "Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=

# Six logs, five of which agree: only the odd log's lines are marked, its changed move boxed and
# its dropped move marked where it is missing. Leaves a screenshot, "-six-logs" before ".png".
read -r -a six < <(six_logs "$work" "$here/../golden/match42_replay_NK.log")
(cd "$work" && QT_QPA_PLATFORM=xcb exec "$exe" "${six[@]}") >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "six logs on the command line: a window" test -n "$window"
check "  the screenshot shows the odd log's marks" screenshot_showing "$six_shot" "#C00000"
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "  Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=

# A log that never ends: stopped by Escape, then the window closed; and closed while it reads.
start_ruk() {
    (cd "$work" && QT_QPA_PLATFORM=xcb exec "$exe" "$@" 7<&-) >"$work/ruk.log" 2>&1 &
    ruk_pid=$!
}
endless_log_stopped start_ruk

# At a scale of 2 on this 1280x1024 screen the window is larger than the screen: it opens whole
# on it, frame and all, as large as the screen's free area allows. Leaves a screenshot,
# "-scale-2" before ".png".
scale_shot=${shot%.png}-scale-2.png
(cd "$work" && QT_QPA_PLATFORM=xcb QT_SCALE_FACTOR=2 exec "$exe" match42_CK.log match42_NK.log \
    match42_replay_NK.log) \
    >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "at a scale of 2: a window" test -n "$window"
# whole_on_screen: the window and its frame within the screen, once placed.
whole_on_screen() {
    local x y width height left right top bottom
    read -r x y width height < <(xwininfo -id "$window" | awk -F': +' '
        /Absolute upper-left X/ {x = $2} /Absolute upper-left Y/ {y = $2}
        /Width/ {w = $2} /Height/ {h = $2} END {print x, y, w, h}')
    read -r left right top bottom < <(xprop -id "$window" _NET_FRAME_EXTENTS |
        awk -F'[=, ]+' '{print $2, $3, $4, $5}')
    [ -n "$bottom" ] && [ $((x - left)) -ge 0 ] && [ $((y - top)) -ge 0 ] &&
        [ $((x + width + right)) -le 1280 ] && [ $((y + height + bottom)) -le 1024 ] &&
        [ "$width" -gt 1000 ] && [ "$height" -gt 800 ]
}
whole_soon() {
    for _ in $(seq 100); do
        whole_on_screen && return 0
        sleep 0.1
    done
    return 1
}
check "  it opens whole on the screen, as large as it fits" whole_soon
check "  the screenshot at a scale of 2 shows the marks" screenshot_showing "$scale_shot" "#C00000"
[ -n "$window" ] && keys "$window" alt+F4
check "  Alt+F4 ends it" wait_for_exit "$ruk_pid"
ruk_pid=

echo "screenshot: $shot"
echo "screenshot of the marks: $marks_shot"
echo "screenshot of six logs: $six_shot"
echo "screenshot of the records of a game: $records_shot"
echo "screenshot at a scale of 2: $scale_shot"
summary window
