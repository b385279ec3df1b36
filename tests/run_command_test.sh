#!/usr/bin/env bash
# The README's run command as a new user types it: `bash scripts/run.sh` installs what is missing,
# builds and opens the window. On a private X display with a window manager, this waits for the
# window titled "Ruk" (the build comes first), closes it as a person would (Alt+F4, which ends
# the program without a question) and checks that the command ended well.
set -uo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/.." && pwd)"
# shellcheck source=tests/lib.sh
. "$here/lib.sh"
# shellcheck source=tests/x11.sh
. "$here/x11.sh"

new_work_folder ruk-run
run_pid=
cleanup() {
    [ -n "$run_pid" ] && kill "$run_pid" 2>/dev/null && wait "$run_pid" 2>/dev/null
    stop_display
    rm -rf "$work"
}
trap cleanup EXIT
report_failure() { tail -n 20 "$work/run.log" | sed 's/^/  run.sh: /'; }
start_display "$work" || exit 1

bash "$root/scripts/run.sh" >"$work/run.log" 2>&1 &
run_pid=$!
# Up to 30 minutes for the set-up and the build; the command failing ends the wait at once.
window=
for _ in $(seq 3600); do
    window=$(windows_titled Ruk | tail -n 1)
    [ -n "$window" ] && break
    kill -0 "$run_pid" 2>/dev/null || break
    sleep 0.5
done
check "bash scripts/run.sh opens a window titled Ruk" test -n "$window"
if [ -n "$window" ]; then
    keys "$window" alt+F4
    check "  which closes, ending the command" wait_for_exit "$run_pid" 30
    if ! kill -0 "$run_pid" 2>/dev/null; then
        wait "$run_pid"
        status=$?
        run_pid=
        check "  with status 0" is "$status" 0
    fi
fi
summary "run command"
