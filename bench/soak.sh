#!/usr/bin/env bash
# Soak run (not part of CI): the real main window under Xvfb with a PulseAudio null sink,
# struck 30 times a second over 32 bound sounds for 10 minutes, the output device switched
# every 20 s. Reports crashes, stuck channels, the output's underflows and the growth of
# resident memory after the first minute.
#
#   bench/soak.sh [seconds]        default 600; built in build-soak/ (or $SOAK_BUILD_DIR)
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${1:-600}"
build="${SOAK_BUILD_DIR:-build-soak}"

# A new build folder is a Release build; an existing one keeps its build type.
config=(-DBUILD_BENCHMARKS=ON)
[[ -f $build/CMakeCache.txt ]] || config+=(-G Ninja -DCMAKE_BUILD_TYPE=Release)
cmake -S . -B "$build" "${config[@]}" >/dev/null
cmake --build "$build" -j"$(nproc)" --target soak_driver

work="$(mktemp -d)"
state="$work/desktop"
cleanup() {
  bash scripts/e2e-env.sh stop "$state" >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT

# 32 sounds of their own lengths (0.1 s to 2 s), rates, widths and channel counts, bound to
# A..Z and 1..6 (virtual-key codes 65..90 and 49..54).
program="$work/program"
mkdir -p "$program/sons"
codes=($(seq 65 90) $(seq 49 54))
rates=(44100 48000 22050 32000)
: >"$program/Keys.txt"
for i in "${!codes[@]}"; do
  file="$program/sons/som$i.wav"
  length=$(awk -v i="$i" 'BEGIN { printf "%.2f", 0.1 + (i % 20) * 0.1 }')
  sox -q -V1 -n -r "${rates[i % 4]}" -c $((1 + i % 2)) -b $((i % 3 == 0 ? 8 : 16)) "$file" \
    synth "$length" pluck $((110 + 20 * i)) fade 0 "$length" 0.05
  printf '%s;%s\r\n' "${codes[i]}" "$file" >>"$program/Keys.txt"
done

bash scripts/e2e-env.sh start "$state" >/dev/null
set -a
# shellcheck disable=SC1091
source "$state/env"
set +a

echo "soak: $seconds s, 30 presses a second over ${#codes[@]} sounds, a device switch every 20 s"
status=0
QT_QPA_PLATFORM=xcb "$build/bench/soak_driver" "$program" "$seconds" 30 20 || status=$?
if ((status > 128)); then
  echo "soak: CRASHED with signal $((status - 128))"
elif ((status != 0)); then
  echo "soak: FAILED (stuck channels or errors, see above)"
fi
exit "$status"
