#!/usr/bin/env bash
# Installs what is missing, builds Batukey with its tests and runs every test
# (labels unit, widgets and e2e).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)"
ctest --test-dir build --output-on-failure -j"$(nproc)"
