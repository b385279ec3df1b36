# Shared by the shell tests: counting checks, comparisons, and a private work folder.
# Source it, then call `new_work_folder PREFIX`, `check NAME CONDITION...` for each case, and
# end with `summary NAME` (prints "NAME: N passed, M failed"; fails when any failed).

passed=0
failed=0

# The example logs and their report, found from this file's own place in the source tree.
examples="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/examples"
golden="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/golden/match42.txt"

# check NAME CONDITION...: counts CONDITION's outcome; names the case when it fails. A script
# may define report_failure to print more about a failure.
check() {
    local name=$1
    shift
    if "$@"; then
        passed=$((passed + 1))
    else
        failed=$((failed + 1))
        echo "FAILED: $name"
        if declare -F report_failure >/dev/null; then
            report_failure
        fi
    fi
}

summary() {
    echo "$1: $passed passed, $failed failed"
    [ "$failed" -eq 0 ]
}

same() { cmp -s "$1" "$2"; }
is() { [ "$1" = "$2" ]; }
empty() { [ ! -s "$1" ]; }
# No temporary file of an interrupted save in folder $1, and no copy of a file's old text that a
# save writing it in place keeps until it is done.
no_temp_files() {
    [ -z "$(find "$1" -maxdepth 1 \( -name '.ruk-save-*' -o -name '*.ruk-old*' \) -print -quit)" ]
}

# new_work_folder PREFIX: makes a new folder under /tmp and sets $work to it. A log's role is read
# from its full path, so the folder's name must not hold the letters of a role.
new_work_folder() {
    while :; do
        work=$(mktemp -d "/tmp/$1.XXXXXX") || return 1
        case "$work" in
        *[cCnN][kK]*) rmdir "$work" ;;
        *) return 0 ;;
        esac
    done
}

# followed_logs FOLDER: puts the logs of tests/followed_logs.h into FOLDER: followed_CK.log and
# followed_NK.log, three closed games each of the example match, the NK player's third going
# astray, whose report shows two games. grow_log FOLDER ROLE writes the match's first game at the
# end of followed_ROLE.log, as a program that logs as it plays does: the report then shows three.
followed_logs() {
    local golden_folder
    golden_folder=$(dirname "$golden")
    sed -n '1,46p' "$examples/match42_CK.log" >"$1/followed_CK.log"
    {
        sed -n '1,33p' "$examples/match42_NK.log"
        sed -n '33,45p' "$golden_folder/match42_replay_NK.log"
    } >"$1/followed_NK.log"
}
grow_log() { sed -n '3,19p' "$examples/match42_$2.log" >>"$1/followed_$2.log"; }
