#!/usr/bin/env bash
# Installs what is missing, builds the programs and prints the report of the example logs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
./build/release/ruk-report examples/match42_CK.log examples/match42_NK.log
