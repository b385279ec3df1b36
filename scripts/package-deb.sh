#!/usr/bin/env bash
# Builds the Debian package build/package/ruk_<version>_<architecture>.deb: the optimised
# programs, man pages, desktop entry, icon and AppStream metadata, installed under /usr.
# Installs what the build needs first (scripts/deps.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset package >/dev/null
cmake --build --preset package
rm -f build/package/ruk_*.deb
cpack --preset deb >/dev/null
ls build/package/ruk_*.deb
