#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, skipping those already there, and
# fetches the source of Scintilla, the windows' text area (scripts/fetch-scintilla.sh).
set -euo pipefail

packages=(
    # build
    cmake ninja-build g++ pkg-config
    # tests
    googletest libgtest-dev
    # the window: Qt 6 Widgets, and Qt's Core5Compat for Scintilla's Qt layer; its tests run
    # offscreen and under Xvfb
    qt6-base-dev qt6-5compat-dev fonts-dejavu-core xvfb xauth x11-utils imagemagick
    # the windows driven as a person would: a window manager, keyboard and mouse
    openbox xdotool
    # a screen reader's reading of the window: the accessibility bus and an AT-SPI client in
    # a D-Bus session of its own
    dbus at-spi2-core python3-pyatspi
    # Windows build and its tests under wine (scripts/test-windows.sh)
    g++-mingw-w64-x86-64 g++-mingw-w64-x86-64-posix wine64 wine
    # the Debian package and its checks (tests/package_test.sh)
    dpkg-dev lintian desktop-file-utils appstream man-db
    # fuzzing with libFuzzer (scripts/fuzz.sh); Clang also builds the tests
    clang-14 libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$p")
    fi
done
if [ ${#missing[@]} -ne 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo=""
    if [ "$(id -u)" -ne 0 ]; then
        sudo="sudo"
    fi
    export DEBIAN_FRONTEND=noninteractive
    $sudo apt-get update -qq
    $sudo apt-get install -y -qq "${missing[@]}"
fi

# Scintilla's source, unpacked outside the tracked tree (build/deps/).
bash "$(dirname "$0")/fetch-scintilla.sh"
