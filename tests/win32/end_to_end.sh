#!/usr/bin/env bash
# The real native window ruk.exe under wine, driven by the keyboard as a person would: F10 opens
# the menu and the arrow keys reach its items. File > Open with the two example logs typed into
# the dialog; File > Save as with a name typed without extension, whose bytes must be
# ruk-report.exe's; a typed missing log, whose error box must name it; Quit, No on Escape and
# Yes on Return. Then `ruk.exe LOG...` with a log that disagrees: the logs are opened at start,
# and F8 and Shift+F8 move the caret between the disagreeing games, and F12 shows a game's
# records. Leaves a screenshot of the window with the report in it, and one of the marked report
# (SCREENSHOT with "-marks" before ".png").
#
# Usage: end_to_end.sh WINE BUILD_DIR SCREENSHOT.png
# Run by scripts/test-windows.sh, which provides the wine prefix (WINEPREFIX) and an X display
# with a window manager (DISPLAY). BUILD_DIR is the build folder of the "windows" preset.
set -u
wine=$1
build=$2
shot=$3
marks_shot=${shot%.png}-marks.png
six_shot=${shot%.png}-six-logs.png
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=tests/lib.sh
. "$here/../lib.sh"
# shellcheck source=tests/x11.sh
. "$here/../x11.sh"

new_work_folder ruk-win32-e2e
ruk_pid=
cleanup() {
    [ -n "$ruk_pid" ] && kill "$ruk_pid" 2>/dev/null && wait "$ruk_pid" 2>/dev/null
    rm -rf "$work"
}
trap cleanup EXIT
report_failure() { sed 's/^/  ruk.exe: /' "$work/ruk.log" | tail -n 20; }
winpath() { # the path wine's drive Z: gives a file of this system, with backslashes
    printf 'Z:%s' "${1//\//\\}"
}

cp "$examples/match42_CK.log" "$examples/match42_NK.log" "$work/"
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe") >"$work/ruk.log" 2>&1 &
ruk_pid=$!

# The first program in a fresh prefix waits for the prefix to be set up.
window=$(wait_for_window Ruk 120)
check "a window titled Ruk appears" test -n "$window"
[ -n "$window" ] || { summary "ruk.exe"; exit 1; }
read -r width height < <(xdotool getwindowgeometry "$window" |
    awk -F'[ x]+' '/Geometry:/ {print $3, $4}')
# 698 wide; 543 under the menu bar, plus the menu bar (the window manager draws the title).
check "window is 698 wide" is "$width" 698
check "window is 543 high plus a menu bar" test "$height" -gt 543 -a "$height" -lt 600

# wait_for_menu: succeeds once the menu's popup shows (wine shows it as an untitled window that
# belongs to the main window).
wait_for_menu() {
    local id
    for _ in $(seq 100); do
        for id in $(xdotool search --onlyvisible --class '.' 2>/dev/null); do
            [ "$id" != "$window" ] && [ -z "$(xdotool getwindowname "$id" 2>/dev/null)" ] &&
                xprop -id "$id" WM_TRANSIENT_FOR 2>/dev/null | grep -q 'window id' && return 0
        done
        sleep 0.1
    done
    return 1
}

# menu ITEM: F10 and Down open File; Down moves to its ITEM-th item; Return picks it.
menu() {
    keys "$window" F10 Down
    wait_for_menu || echo "  (the menu did not show)"
    if [ "$1" -gt 1 ]; then
        keys "$window" $(printf 'Down %.0s' $(seq $(($1 - 1))))
    fi
    keys "$window" Return
}

# Alt+F opens the menu too, as F10 does below; Escape twice closes it, and nothing was typed
# (the saved report below would hold the "f").
keys "$window" alt+f
check "Alt+F opens the menu File" wait_for_menu
keys "$window" Escape Escape

# The menu's access keys: Alt+F, then O, opens the open dialog; Escape closes it.
keys "$window" alt+f
wait_for_menu
keys "$window" o
dialog=$(wait_for_window Open 30)
check "Alt+F, then O, picks Open" test -n "$dialog"
[ -n "$dialog" ] && keys "$dialog" Escape
check "  which Escape closes" wait_until_gone Open

# File > Open, the two logs typed into the dialog's name field.
menu 1
dialog=$(wait_for_window Open 30)
check "File > Open shows the open dialog" test -n "$dialog"
type_text "$dialog" '"match42_CK.log" "match42_NK.log"'
keys "$dialog" Return
check "the open dialog closes" wait_until_gone Open

# File > Save as, a name without extension: saved as .txt, byte for byte ruk-report.exe's.
menu 2
dialog=$(wait_for_window "Save As" 30)
check "File > Save as shows the save dialog" test -n "$dialog"
type_text "$dialog" saved
keys "$dialog" Return
check "saved with the default extension" wait_for_file "$work/saved.txt"
(cd "$work" && "$wine" "$build/ruk-report.exe" -o expected.txt match42_CK.log match42_NK.log) \
    >/dev/null 2>&1
check "ruk-report.exe wrote the report" test -s "$work/expected.txt"
check "the saved report is ruk-report.exe's" same "$work/saved.txt" "$work/expected.txt"
check "the saved report is the examples' report" same "$work/saved.txt" "$golden"

mkdir -p "$(dirname "$shot")"
rm -f "$shot"
import -window root "$shot"
check "screenshot taken" test -s "$shot"

# A typed name of a missing log: the error box "Ruk" names it; the text is left empty.
menu 1
dialog=$(wait_for_window Open 30)
type_text "$dialog" missing.log
keys "$dialog" Return
box=$(wait_for_window Ruk 30 "$window")
check "a missing log gives an error box captioned exactly Ruk" test -n "$box"
text=$("$wine" "$build/tests/win32/ruk_box_text.exe" Ruk 2>/dev/null | tr -d '\r')
check "the error box says File not found and names the log" is "$text" \
    $'File not found.\n\n'"$(winpath "$work/missing.log")"
[ -n "$box" ] && keys "$box" Return
check "the error box closes" wait_until_only "$window" Ruk
menu 2
dialog=$(wait_for_window "Save As" 30)
type_text "$dialog" after-error
keys "$dialog" Return
check "after the error the text is empty" wait_for_file "$work/after-error.txt"
check "  and saves as an empty file" empty "$work/after-error.txt"

# Quit: the box captioned exactly "Confirm"; Escape is No, Return is Yes (the default).
menu 3
box=$(wait_for_window Confirm 30)
check "Quit asks in a box captioned exactly Confirm" test -n "$box"
text=$("$wine" "$build/tests/win32/ruk_box_text.exe" Confirm 2>/dev/null | tr -d '\r')
check "the box asks Exit now?" is "$text" "Exit now?"
[ -n "$box" ] && keys "$box" Escape
check "Escape closes the box" wait_until_gone Confirm
check "  and the program goes on" kill -0 "$ruk_pid"
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "Yes ends the program" wait_for_exit "$ruk_pid"
ruk_pid=

# `ruk.exe LOG...`, as "Open with" starts it: the logs are opened at start. The replayed log
# disagrees in every game, so the window shows the margin and the marks.
cp "$here/../golden/match42_replay_NK.log" "$work/"
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" match42_CK.log match42_NK.log \
    match42_replay_NK.log) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "ruk.exe LOG... shows a window" test -n "$window"
[ -n "$window" ] || { summary "ruk.exe"; exit 1; }
menu 2
dialog=$(wait_for_window "Save As" 30)
type_text "$dialog" marked
keys "$dialog" Return
check "ruk.exe LOG... opened the logs at start" wait_for_file "$work/marked.txt"
check "  their report, as ruk-report.exe writes it, without marks" same "$work/marked.txt" \
    "$here/../golden/match42_with_replay.txt"

# F8 twice goes to the third game, Shift+F8 back to the second; the screenshot once the window
# shows the marks' colours (the frames' red and the marked lines' pink) and no dialog.
keys "$window" F8 F8 shift+F8
check "screenshot of the marks: frames and marked lines" \
    screenshot_showing "$marks_shot" "#C00000" "#FFE0E0"
# Where the caret is: a letter typed there lands at the start of the second game's deal line.
type_text "$window" X
menu 2
dialog=$(wait_for_window "Save As" 30)
type_text "$dialog" after-f8
keys "$dialog" Return
check "F8, F8, Shift+F8 put the caret on the second game's deal line" \
    wait_for_file "$work/after-f8.txt"
sed '7s/^/X/' "$here/../golden/match42_with_replay.txt" >"$work/after-f8-expected.txt"
check "  where the typed letter is" same "$work/after-f8.txt" "$work/after-f8-expected.txt"
# F12: the records of game 3 beside the report. Leaves a screenshot, "-records" before ".png".
save_as() {
    menu 2
    local dialog
    dialog=$(wait_for_window "Save As" 30)
    type_text "$dialog" "$1"
    keys "$dialog" Return
    wait_for_file "$work/$1.txt"
}
records_shot=${shot%.png}-records.png
records_of_a_game "$window" save_as "$records_shot" unchecked
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=

# `ruk.exe --version` started from no console (as from a shortcut): the version in a box, and
# no window.
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" --version) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
box=$(wait_for_window Ruk 30)
check "ruk.exe --version shows the version in a box" test -n "$box"
text=$("$wine" "$build/tests/win32/ruk_box_text.exe" Ruk 2>/dev/null | tr -d '\r')
check "  which says ruk and the version" test "${text#ruk }" != "$text"
[ -n "$box" ] && keys "$box" Return
check "  and ends the program" wait_for_exit "$ruk_pid"
ruk_pid=

# Six logs, five of which agree: only the odd log's lines are marked, its changed move boxed and
# its dropped move marked where it is missing. Leaves a screenshot, "-six-logs" before ".png".
read -r -a six < <(six_logs "$work" "$here/../golden/match42_replay_NK.log")
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" "${six[@]}") >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "six logs on the command line: a window" test -n "$window"
check "  the screenshot shows the odd log's marks" screenshot_showing "$six_shot" "#C00000"
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "  Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=

# Two logs followed as they grow (tests/lib.sh): read again by themselves, as the status line says
# (read beside the window, as its static control's text), the caret where it was; once edited,
# not replaced when a log grows again, as the status line says.
followed_logs "$work"
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" followed_CK.log followed_NK.log) \
    >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "followed logs: a window" test -n "$window"
# status_says TEXT: the status line says TEXT, within 30 seconds.
status_says() {
    local said
    for _ in $(seq 60); do
        said=$("$wine" "$build/tests/win32/ruk_box_text.exe" Ruk TForm1 2>/dev/null | tr -d '\r')
        [ "$said" = "$1" ] && return 0
        sleep 0.5
    done
    echo "  the status line says: $said"
    return 1
}
# save_as NAME: File > Save as NAME.txt, waited for.
save_as() {
    menu 2
    local dialog
    dialog=$(wait_for_window "Save As" 30)
    type_text "$dialog" "$1"
    keys "$dialog" Return
    wait_for_file "$work/$1.txt"
}
# The caret on game 2's deal line, then both logs grow by a game.
keys "$window" ctrl+Home Down Down Down Down Down
grow_log "$work" CK
grow_log "$work" NK
check "  two logs grown on disk: read again, as the status line says" \
    status_says "Read again: 3 games (1 more), 1 disagrees (1 more)"
followed_shot=${shot%.png}-followed.png
rm -f "$followed_shot"
import -window root "$followed_shot"
check "  screenshot taken" test -s "$followed_shot"
(cd "$work" && "$wine" "$build/ruk-report.exe" -o grown.txt followed_CK.log followed_NK.log) \
    >/dev/null 2>&1
type_text "$window" X
check "  the new game shown" save_as followed
sed '6s/^/X/' "$work/grown.txt" >"$work/followed-expected.txt"
check "  the caret where it was (a letter typed lands on game 2's deal line)" \
    same "$work/followed.txt" "$work/followed-expected.txt"
# The caret on game 3's boxed move NK (the NK player's fourth): the status line says the record
# behind it.
keys "$window" ctrl+Home Down Down Down Down Down Down Down Down Down Down Down Down Down \
    Right Right Right
check "  the caret on a boxed move: the status line says its record" \
    status_says "followed_NK.log:44: 44:EV:RM:3;numberCardView;0;5   move 4 of 5"
record_shot=${shot%.png}-record.png
rm -f "$record_shot"
import -window root "$record_shot"
check "  screenshot taken" test -s "$record_shot"
grow_log "$work" NK
check "  edited, a log grown again: the status line says it changed on disk" \
    status_says "followed_NK.log changed on disk: F5 reads the logs again"
check "  and the text is not replaced" save_as edited
check "  (the text as edited)" same "$work/edited.txt" "$work/followed-expected.txt"
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "  Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=

# A log that never ends: stopped by Escape, then the window closed; and closed while it reads.
start_ruk() {
    (cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" "$@" 7<&-) >"$work/ruk.log" 2>&1 &
    ruk_pid=$!
}
endless_log_stopped start_ruk

# An unknown option, from no console: the usage in a box, no window, and the status 2.
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" --bogus) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
box=$(wait_for_window Ruk 30)
check "ruk.exe --bogus shows the usage in a box" test -n "$box"
text=$("$wine" "$build/tests/win32/ruk_box_text.exe" Ruk 2>/dev/null | tr -d '\r')
check "  which names the option" is "${text%%$'\n'*}" "ruk: unknown option --bogus"
[ -n "$box" ] && keys "$box" Return
wait "$ruk_pid"
check "  and ends with status 2" is "$?" 2
ruk_pid=

# client_area WINDOW: where the window's client area is on the screen: X Y WIDTH HEIGHT.
client_area() {
    xwininfo -id "$1" | awk -F': +' '/Absolute upper-left X/ {x = $2}
        /Absolute upper-left Y/ {y = $2} /Width/ {w = $2} /Height/ {h = $2}
        END {print x, y, w, h}'
}

# In high contrast (white on black, as Windows' "High Contrast Black" sets the system's colours)
# and at 200 % (192 dots per inch) on this 1280x1024 screen: the text area white on black with
# the marks in the highlight's cyan, and the window, larger than the screen at that scale, whole
# on it. Leaves screenshots, "-high-contrast" and "-scale-2" before ".png". The colours are set
# before ruk.exe starts: wine keeps in each program the system's colours it has read, so that a
# change made by another program reaches only the programs started after it. (That the window
# follows a change while it is open is the window's own test, which changes them in its process.)
contrast_shot=${shot%.png}-high-contrast.png
scale_shot=${shot%.png}-scale-2.png
check "high contrast set" "$wine" "$build/tests/win32/ruk_set_colours.exe" high
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" match42_CK.log match42_NK.log \
    match42_replay_NK.log) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "in high contrast: a window" test -n "$window"
check "  white on black, the marks in cyan" \
    screenshot_showing "$contrast_shot" "#FFFFFF" "#1AEBFF"
check "  and no pink" is "$(colour_pixels "$contrast_shot" "#FFE0E0")" 0
# A point of the text area after every line's end (the window's client area, less 40 pixels at
# its right, at half its height): the window's black.
read -r x y width height < <(client_area "$window")
check "  the text area black" is "$(convert "$contrast_shot" \
    -crop "1x1+$((x + width - 40))+$((y + height / 2))" -format '%[hex:p{0,0}]' info:)" 000000
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "  Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=
check "  and the colours set back" "$wine" "$build/tests/win32/ruk_set_colours.exe" normal

"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1
(cd "$work" && exec "$wine" "$build/ui/win32/ruk.exe" match42_CK.log match42_NK.log \
    match42_replay_NK.log) >"$work/ruk.log" 2>&1 &
ruk_pid=$!
window=$(wait_for_window Ruk 60)
check "at 200 %: a window" test -n "$window"
whole_on_screen() {
    local x y width height left right top bottom
    read -r x y width height < <(client_area "$window")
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
    xwininfo -id "$window" | sed 's/^/  /'
    return 1
}
check "  it opens whole on the screen, as large as it fits" whole_soon
check "  the screenshot at 200 % shows the marks" screenshot_showing "$scale_shot" "#C00000"
menu 3
box=$(wait_for_window Confirm 30)
[ -n "$box" ] && keys "$box" Return
check "  Quit ends it" wait_for_exit "$ruk_pid"
ruk_pid=
"$wine" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1

echo "screenshot: $shot"
echo "screenshot of the marks: $marks_shot"
echo "screenshot of six logs: $six_shot"
echo "screenshot of the records of a game: $records_shot"
echo "screenshot in high contrast: $contrast_shot"
echo "screenshot at 200 %: $scale_shot"
echo "screenshot of the followed logs: $followed_shot"
echo "screenshot of the status line on a boxed move: $record_shot"
summary "ruk.exe"
