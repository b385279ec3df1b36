#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: with GCC and with Clang (both with
# the sanitizers and warnings as errors), the README's run command, the Windows build under wine,
# the Debian package, and one minute of fuzzing.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
for preset in test test-clang; do
    cmake --preset "$preset"
    cmake --build --preset "$preset"
    ctest --preset "$preset"
done
# The README's run command, as a new user runs it: it opens the window, which is then closed.
bash tests/run_command_test.sh
# The same core built for Windows, its tests and the programs run under wine.
bash scripts/test-windows.sh
# The Debian package, checked and installed once.
bash tests/package_test.sh
# The fuzz target of the run and the report, for one minute.
bash scripts/fuzz.sh 60
