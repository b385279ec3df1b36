#!/usr/bin/env bash
# Installs what is missing, builds the programs and opens the window in examples/, where
# File > Open finds the example logs.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
cmake --preset release
cmake --build --preset release
cd examples
exec ../build/release/ui/qt/ruk
