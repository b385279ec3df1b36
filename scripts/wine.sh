# shellcheck shell=bash
# Sourced by the scripts that run the Windows programs: finds wine's 64-bit loader and its server.
# find_wine: sets $wine (empty when there is none) and $wineserver (`true` when there is none, so
# that stopping the server is harmless).
find_wine() {
    wine=""
    # Debian's wine64 package keeps its loader in wine's library folder, not on PATH.
    local candidate
    for candidate in /usr/lib/wine/wine64 /usr/lib64/wine/wine64 "$(command -v wine64 || true)" \
        "$(command -v wine || true)"; do
        if [ -n "$candidate" ] && [ -x "$candidate" ]; then
            wine=$candidate
            break
        fi
    done
    wineserver=true
    [ -n "$wine" ] || return 0
    wineserver=$(dirname "$wine")/wineserver
    [ -x "$wineserver" ] || wineserver=$(command -v wineserver || echo true)
}
