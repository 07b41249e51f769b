#!/usr/bin/env bash
# Configures the build folder $1 with the CMake options that follow. A new folder gets Ninja; a
# folder already configured keeps its generator, so scripts/run.sh and scripts/test.sh can share
# build/ in either order.
set -euo pipefail
dir=$1
shift
generator=(-G Ninja)
[[ -f "$dir/CMakeCache.txt" ]] && generator=()
cmake -S . -B "$dir" "${generator[@]}" "$@"
