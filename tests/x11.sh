# Shared by the tests that drive a real window: a private X display with a window manager, and
# bounded waits for windows. Source it after tests/lib.sh, then call start_display FOLDER.
# Needs Xvfb, openbox and xdotool.

xvfb_pid=
wm_pid=

# start_display FOLDER: starts Xvfb on a free display number (it writes the number once it accepts
# connections) and openbox on it, so that dialogs and boxes get the keyboard focus as on a
# desktop. Sets DISPLAY. Logs go to FOLDER. Another X server starting at the same moment can take
# the display from under Xvfb, which then ends; both are started again then, up to five times.
start_display() {
    local attempt
    for attempt in 1 2 3 4 5; do
        start_display_once "$1" && return 0
        stop_display
    done
    echo "no X display with a window manager:" >&2
    cat "$1/xvfb.log" "$1/openbox.log" >&2 2>/dev/null
    return 1
}

start_display_once() {
    local folder=$1
    rm -f "$folder/display"
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$folder/display" \
        2>"$folder/xvfb.log" &
    xvfb_pid=$!
    local _
    for _ in $(seq 200); do
        [ -s "$folder/display" ] && break
        sleep 0.05
    done
    [ -s "$folder/display" ] || return 1
    export DISPLAY=":$(head -n 1 "$folder/display")"
    openbox --sm-disable >"$folder/openbox.log" 2>&1 &
    wm_pid=$!
    # openbox is up once it has claimed the screen's window-manager selection; both must then
    # still be running.
    for _ in $(seq 200); do
        if xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; then
            kill -0 "$xvfb_pid" 2>/dev/null && kill -0 "$wm_pid" 2>/dev/null || break
            # A resource database, as every desktop session loads one (set while openbox holds
            # the display open: Xvfb forgets it when its last client leaves). Without any, wine's
            # every font selection rereads Xlib's resource files (bench/README.md).
            xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER \
                "$(printf 'Xft.dpi:\t96\n')" && return 0
            break
        fi
        kill -0 "$wm_pid" 2>/dev/null || break
        sleep 0.05
    done
    return 1
}

stop_display() {
    [ -n "$wm_pid" ] && kill "$wm_pid" 2>/dev/null && wait "$wm_pid" 2>/dev/null
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
    wm_pid=
    xvfb_pid=
}

# windows_titled TITLE: the ids of the visible windows whose title is exactly TITLE (xdotool's own
# search ignores case, so "ruk" would find "Ruk" too).
windows_titled() {
    local id
    for id in $(xdotool search --onlyvisible --name "^${1}\$" 2>/dev/null); do
        [ "$(xdotool getwindowname "$id" 2>/dev/null)" = "$1" ] && echo "$id"
    done
}

# wait_for_window TITLE [SECONDS] [EXCEPT_ID]: prints the id of a visible window whose title is
# exactly TITLE, other than EXCEPT_ID, once there is one (default: up to 30 seconds); fails
# otherwise.
wait_for_window() {
    local title=$1 tries=$((${2:-30} * 10)) except=${3:-none} id
    for _ in $(seq "$tries"); do
        id=$(windows_titled "$title" | grep -v -x -- "$except" | tail -n 1)
        if [ -n "$id" ]; then
            echo "$id"
            return 0
        fi
        sleep 0.1
    done
    return 1
}

# wait_until_only WINDOW TITLE: succeeds once WINDOW is the only visible window titled TITLE.
wait_until_only() {
    for _ in $(seq 300); do
        [ "$(windows_titled "$2")" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_until_gone TITLE [SECONDS]: succeeds once no visible window has exactly that title.
wait_until_gone() {
    local title=$1 tries=$((${2:-30} * 10))
    for _ in $(seq "$tries"); do
        [ -z "$(windows_titled "$title")" ] && return 0
        sleep 0.1
    done
    return 1
}

# wait_for_popup_menu [SECONDS] [CLASS]: succeeds once a menu has opened: a visible popup window
# (of the window class CLASS if given), which the window manager does not manage. Qt marks only
# the first popup of a menu as a menu window, so the window type alone does not tell.
wait_for_popup_menu() {
    local tries=$((${1:-30} * 10)) class=${2:-.} id
    [ "$tries" -gt 0 ] || tries=1
    for _ in $(seq "$tries"); do
        for id in $(xdotool search --onlyvisible --class "$class" 2>/dev/null); do
            xprop -id "$id" _NET_WM_WINDOW_TYPE 2>/dev/null | grep -q '_MENU' && return 0
            xwininfo -id "$id" 2>/dev/null | grep -q 'Override Redirect State: yes' && return 0
        done
        sleep 0.1
    done
    return 1
}

# no_popup_menu [SECONDS] [CLASS]: succeeds once no popup menu of CLASS is on screen.
no_popup_menu() {
    local tries=$((${1:-30} * 10)) class=${2:-.}
    for _ in $(seq "$tries"); do
        wait_for_popup_menu 0 "$class" || return 0
        sleep 0.1
    done
    return 1
}

# wait_for_exit PID [SECONDS]: succeeds once the process has ended.
wait_for_exit() {
    local pid=$1 tries=$((${2:-30} * 10))
    for _ in $(seq "$tries"); do
        kill -0 "$pid" 2>/dev/null || return 0
        sleep 0.1
    done
    return 1
}

# wait_for_file FILE [SECONDS]: succeeds once FILE exists and is no longer growing.
wait_for_file() {
    local file=$1 tries=$((${2:-30} * 10)) size=-1 now
    for _ in $(seq "$tries"); do
        if [ -e "$file" ]; then
            now=$(stat -c %s "$file")
            [ "$now" = "$size" ] && return 0
            size=$now
        fi
        sleep 0.1
    done
    return 1
}

# keys WINDOW KEY...: focuses WINDOW and presses the keys, one after the other.
keys() {
    local window=$1
    shift
    xdotool windowactivate --sync "$window" >/dev/null 2>&1 || xdotool windowfocus --sync "$window"
    xdotool key --clearmodifiers --delay 50 "$@"
}

# type_text WINDOW TEXT: focuses WINDOW and types TEXT.
type_text() {
    xdotool windowactivate --sync "$1" >/dev/null 2>&1 || xdotool windowfocus --sync "$1"
    xdotool type --clearmodifiers --delay 20 "$2"
}

# colour_pixels FILE COLOUR: how many pixels of the picture FILE are exactly COLOUR ("#C00000").
colour_pixels() {
    convert "$1" -alpha off -fill black +opaque "$2" -fill white -opaque "$2" \
        -format "%[fx:round(mean*w*h)]" info: 2>/dev/null || echo 0
}

# screenshot_showing FILE COLOUR...: takes screenshots of the screen into FILE until one shows
# every COLOUR and no save dialog (up to ten seconds); fails when none did.
screenshot_showing() {
    local file=$1 colour shown
    shift
    for _ in $(seq 100); do
        rm -f "$file"
        if [ -z "$(windows_titled "Save As")" ] && import -window root "$file" 2>/dev/null; then
            shown=0
            for colour in "$@"; do
                [ "$(colour_pixels "$file" "$colour")" -gt 0 ] || shown=1
            done
            [ "$shown" -eq 0 ] && return 0
        fi
        sleep 0.1
    done
    return 1
}

# six_logs FOLDER ODD_LOG: puts six logs of the example match into FOLDER: the CK and
# NK logs, three copies of the NK log, and ODD_LOG (named match42_replay_NK.log); prints their
# names in that order.
six_logs() {
    local name
    for name in match42_b_NK.log match42_c_NK.log match42_d_NK.log; do
        cp "$1/match42_NK.log" "$1/$name"
    done
    cp "$2" "$1/match42_replay_NK.log"
    echo match42_CK.log match42_NK.log match42_b_NK.log match42_c_NK.log match42_d_NK.log \
        match42_replay_NK.log
}

# endless_log_stopped START: a log that never ends, a named pipe in $work whose writer this holds
# open (as a program that logs as it plays does). `START LOG...` starts the window on logs of
# $work, in the background, and sets ruk_pid. The window shows, and after a second the box
# "Reading logs"; Escape in it stops the reading, with no error box, and the window goes on;
# closing it then ends the program. Then the window is closed while it reads: that ends the
# program too. Checks with `check`.
endless_log_stopped() {
    local start=$1 window box
    rm -f "$work/endless_NK.log"
    mkfifo "$work/endless_NK.log"
    exec 7<>"$work/endless_NK.log"
    "$start" match42_CK.log endless_NK.log
    window=$(wait_for_window Ruk 60)
    check "an endless log: a window" test -n "$window"
    box=$(wait_for_window "Reading logs" 30)
    check "  after a second, the box that shows the reading" test -n "$box"
    [ -n "$box" ] && keys "$box" Escape
    check "  Escape in it stops the reading" wait_until_gone "Reading logs"
    check "  with no error box" wait_until_only "$window" Ruk
    check "  and the window goes on" kill -0 "$ruk_pid"
    # Alt+F4: the window manager closes the window, as its title bar's button does.
    [ -n "$window" ] && keys "$window" alt+F4
    check "  closing the window then ends the program" wait_for_exit "$ruk_pid"
    ruk_pid=
    "$start" match42_CK.log endless_NK.log
    window=$(wait_for_window Ruk 60)
    box=$(wait_for_window "Reading logs" 30)
    check "an endless log again: the box shows" test -n "$box"
    [ -n "$window" ] && keys "$window" alt+F4
    check "  closing the window while it reads ends the program" wait_for_exit "$ruk_pid"
    ruk_pid=
    exec 7<&-
}

# is_active WINDOW: succeeds once WINDOW is the active window (up to ten seconds).
is_active() {
    for _ in $(seq 100); do
        [ "$(xdotool getactivewindow 2>/dev/null)" = "$1" ] && return 0
        sleep 0.1
    done
    return 1
}

# records_of_a_game WINDOW SAVE SHOT [unchecked]: in WINDOW, which shows the report of
# match42_CK.log, match42_NK.log and match42_replay_NK.log of $work, as a person would: Ctrl+G
# to game 3, the caret down to the replay log's line and onto its boxed move, NK; F12 shows the
# window "Records of game 3" beside it, in front (unless "unchecked": wine's activation of a
# window it shows does not reach the window manager), and a screenshot of the screen goes to
# SHOT; Ctrl+C copies the record selected there, which is the replay log's line behind that
# move, and Escape closes the window; the text area's menu (the Menu key) shows it again from its
# last item, "Records of game 3", and Escape closes it again. Ctrl+End and Ctrl+V paste the
# record at the report's end, which `SAVE NAME` saves as $work/NAME.txt; Ctrl+Z takes it back.
# Checks with `check`.
records_of_a_game() {
    local window=$1 save=$2 shot=$3 active=${4:-checked} box records
    # The replay log's turn record of game 3's fourth move: its line 43.
    local record
    record=$(sed -n 43p "$work/match42_replay_NK.log" | tr -d '\r')
    keys "$window" ctrl+g
    box=$(wait_for_window "Go to game")
    [ -n "$box" ] && keys "$box" ctrl+a 3 Return
    wait_until_only "$window" Ruk
    keys "$window" Down Down Down Down Home Right Right Right F12
    records=$(wait_for_window "Records of game 3")
    check "F12 on a boxed move shows the window Records of game 3" test -n "$records"
    [ -n "$records" ] || return
    if [ "$active" = checked ]; then
        check "  in front, with the keyboard" is_active "$records"
    fi
    check "  the screenshot shows it beside the report's marks" screenshot_showing "$shot" "#C00000"
    keys "$records" ctrl+c Escape
    check "  Escape closes it" wait_until_gone "Records of game 3"
    keys "$window" Menu
    check "the text area's menu opens" wait_for_popup_menu 10
    keys "$window" Up Return
    records=$(wait_for_window "Records of game 3")
    check "  and its last item shows the records of game 3 again" test -n "$records"
    [ -n "$records" ] && keys "$records" Escape
    check "  Escape closes them" wait_until_gone "Records of game 3"
    keys "$window" ctrl+End ctrl+v
    "$save" records-pasted
    check "Ctrl+C copied the record behind the move" \
        is "$(tail -n 1 "$work/records-pasted.txt" | tr -d '\r')" "$record"
    keys "$window" ctrl+z
}
