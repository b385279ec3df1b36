#!/usr/bin/env bash
# Renders the application icon ruk.svg into the PNG that the Qt window and the hicolor theme use
# and the ICO that ruk.exe carries. Run it after changing ruk.svg, and commit what it writes.
# Needs ImageMagick.
set -euo pipefail
cd "$(dirname "$0")"
convert -background none ruk.svg -resize 256x256 -strip ruk.png
sizes=(16 20 24 32 40 48 64 256)
args=()
for s in "${sizes[@]}"; do
    args+=(\( -background none ruk.svg -resize "${s}x${s}" \))
done
convert "${args[@]}" -strip ruk.ico
