#!/usr/bin/env bash
# Installs what is missing, builds with the sanitizers and runs every test.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset test
cmake --build --preset test
ctest --preset test
# The same core built for Windows, its tests and ruk-report.exe run under wine.
bash scripts/test-windows.sh
# The fuzz target of the run and the report, for one minute.
bash scripts/fuzz.sh 60
