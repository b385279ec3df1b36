#!/usr/bin/env bash
# Fetches the source of Scintilla, the text area of both windows, and unpacks it into
# build/deps/scintilla-5.3.3/scintilla, outside the tracked tree; nothing when it is there.
#
# It comes from Debian's source package scite (which holds the whole Scintilla source, its Qt and
# Win32 layers included), through apt's own source mechanism but with a private sources list, state
# folder and cache: the machine's apt configuration is read, never changed. The tarball is checked
# against the checksum below before anything is unpacked.
#
# To build with a copy of your own instead, configure with -DRUK_SCINTILLA_DIR=FOLDER (the folder
# that holds include/, src/, qt/ and win32/).
set -euo pipefail
cd "$(dirname "$0")/.."

version=5.3.3
package="scite=5.3.3-1"
tarball="scite_5.3.3.orig.tar.gz"
sha256="79275a4a7e01bf429ff05e0fd699b79dc016d705335b393905b4f2cc43799a64"
dest="build/deps/scintilla-$version"

[ -f "$dest/scintilla/include/Scintilla.h" ] && exit 0

work=$(mktemp -d "${TMPDIR:-/tmp}/ruk-scintilla.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/parts" "$work/lists/partial" "$work/cache/archives/partial" "$work/download"
chmod -R a+rwX "$work" # apt downloads as its own unprivileged user where it can

# The machine's own Debian entries for its release, as source entries: the suites of the release
# (bookworm, bookworm-updates, bookworm-security), from one-line lists and deb822 files alike.
. /etc/os-release
codename=${VERSION_CODENAME:?no release codename in /etc/os-release}
{
    cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
} | awk -v c="$codename" '
    $1 == "deb" {
        i = 2; if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
        if ($(i + 1) == c || $(i + 1) ~ "^" c "-") { $1 = "deb-src"; print }
    }' >"$work/sources.list"
for file in /etc/apt/sources.list.d/*.sources; do
    [ -f "$file" ] || continue
    awk -v c="$codename" '
        function flush() {
            if (stanza != "" && types ~ /(^| )deb( |$)/ && keep) {
                sub(/\nTypes:[^\n]*/, "\nTypes: deb-src", stanza); print stanza "\n"
            }
            stanza = ""; types = ""; keep = 0
        }
        /^[ \t]*$/ { flush(); next }
        /^#/ { next }
        {
            stanza = stanza "\n" $0
            if ($1 == "Types:") { types = $0; sub(/^Types:/, "", types); types = types " " }
            if ($1 == "Suites:") {
                for (i = 2; i <= NF; i++) if ($i == c || index($i, c "-") == 1) keep = 1
            }
        }
        END { flush() }' "$file" >"$work/parts/$(basename "$file")"
done

apt_options=(
    -o "Dir::Etc::SourceList=$work/sources.list" -o "Dir::Etc::SourceParts=$work/parts"
    -o "Dir::State::Lists=$work/lists" -o "Dir::Cache=$work/cache"
    -o "APT::Get::Only-Source=1"
)
echo "Fetching the Scintilla $version source ($package)"
if ! apt-get "${apt_options[@]}" update >"$work/update.log" 2>&1; then
    cat "$work/update.log" >&2
    echo "fetch-scintilla: apt-get update with the private source list failed" >&2
    exit 1
fi
if ! (cd "$work/download" && apt-get "${apt_options[@]}" source --download-only "$package") \
    >"$work/source.log" 2>&1; then
    cat "$work/source.log" >&2
    echo "fetch-scintilla: could not download $package" >&2
    exit 1
fi
if ! (cd "$work/download" && echo "$sha256  $tarball" | sha256sum --check --quiet --strict); then
    echo "fetch-scintilla: $tarball does not have the expected SHA-256; nothing unpacked" >&2
    exit 1
fi
mkdir -p "$work/unpacked"
tar -xzf "$work/download/$tarball" -C "$work/unpacked" scintilla
[ -f "$work/unpacked/scintilla/include/Scintilla.h" ] || {
    echo "fetch-scintilla: $tarball holds no scintilla/include/Scintilla.h" >&2
    exit 1
}
mkdir -p "$dest"
rm -rf "$dest/scintilla"
mv "$work/unpacked/scintilla" "$dest/scintilla"
echo "Scintilla $version unpacked in $dest/scintilla"
