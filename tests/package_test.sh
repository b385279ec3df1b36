#!/usr/bin/env bash
# Builds the Debian package and checks it as a distribution would: lintian reports no error, the
# desktop entry and the AppStream metadata validate, and once installed with dpkg the programs
# and man pages work; then it is removed again. Installing needs root (or sudo).
# Usage: bash tests/package_test.sh
set -u
cd "$(dirname "$0")/.."
# shellcheck source=tests/lib.sh
. tests/lib.sh

deb=$(bash scripts/package-deb.sh | tail -n 1)
check "the package is built as ruk_<version>_<architecture>.deb" \
    test -f "$deb" -a "$(basename "$deb")" = "ruk_$(sed -n 's/^project(ruk VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)_$(dpkg --print-architecture).deb"

new_work_folder ruk-deb
trap 'rm -rf "$work"' EXIT
report_failure() { [ -s "$work/out" ] && sed 's/^/  /' "$work/out" | head -n 30; }

# lintian: warnings are shown, errors fail.
lintian --fail-on error --tag-display-limit 0 "$deb" >"$work/out" 2>&1
check "lintian reports no error" test $? -eq 0
grep -v 'running with root privileges' "$work/out" | sed 's/^/  lintian: /'

dpkg-deb -x "$deb" "$work/root"
check "Scintilla's licence comes with it" \
    grep -q 'Neil Hodgson' "$work/root/usr/share/doc/ruk/Scintilla-License.txt"
check "it needs no QScintilla (Scintilla is linked in)" \
    test -z "$(dpkg-deb -f "$deb" Depends | grep -i qscintilla)"
desktop-file-validate "$work/root/usr/share/applications/ruk.desktop" >"$work/out" 2>&1
check "desktop-file-validate passes" test $? -eq 0
appstreamcli validate --no-net "$work/root/usr/share/metainfo/"*.metainfo.xml >"$work/out" 2>&1
check "appstreamcli validate passes" test $? -eq 0

sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
if $sudo dpkg -i "$deb" >"$work/out" 2>&1; then
    check "installed with dpkg" true
    check "ruk-report --version works once installed" is "$(/usr/bin/ruk-report --version)" \
        "ruk-report $(dpkg-deb -f "$deb" Version)"
    for page in ruk-report ruk; do
        MANWIDTH=80 man -l "/usr/share/man/man1/$page.1.gz" >"$work/out" 2>&1
        check "man -l shows the installed page of $page" grep -q "^NAME" "$work/out"
    done
    check "the installed report of the examples" \
        cmp -s <(/usr/bin/ruk-report examples/match42_CK.log examples/match42_NK.log) "$golden"
    $sudo dpkg -r ruk >"$work/out" 2>&1
    check "removed with dpkg" test $? -eq 0 -a ! -e /usr/bin/ruk-report
else
    check "installed with dpkg" false
fi

echo "package: $deb ($(stat -c %s "$deb") bytes)"
echo "package depends on: $(dpkg-deb -f "$deb" Depends)"
summary package
