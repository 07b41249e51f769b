#!/usr/bin/env bash
# Installs what is missing, builds Batukey and starts it from its program folder.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
bash scripts/configure.sh build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$(nproc)" --target batukey
exec build/bin/batukey
