#!/usr/bin/env bash
# Builds the libFuzzer targets with clang 14 and runs each from its committed seed corpus for a
# bounded number of runs (and at most a bounded time), each input given at most 10 s.
#
#   fuzz/run.sh                      every target: 10 million runs for the parsers, 1 million
#                                    for the reader, at most 30 minutes each (MAX_SECONDS)
#   fuzz/run.sh keymap ini           only those targets
#   RUNS=100000 MAX_SECONDS=60 fuzz/run.sh   fewer runs for a quick check
#
# A crash, a leak, a hang or a broken property stops that target with the input that did it
# written to build-fuzz/findings/<target>/; the script's exit status is then non-zero.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$here/../build-fuzz"
targets=("$@")
[[ $# -gt 0 ]] || targets=(keymap ini isinteger reader sfz drumkit)

if ! command -v clang++-14 >/dev/null || ! ls /usr/lib/llvm-14/lib/clang/*/lib/linux/libclang_rt.fuzzer-x86_64.a >/dev/null 2>&1; then
  echo "fuzz/run.sh needs clang 14 and its fuzzer runtime: apt-get install clang-14 libclang-rt-14-dev" >&2
  exit 2
fi
cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_COMPILER=clang++-14 >/dev/null
cmake --build "$build" -j"$(nproc)"

status=0
for target in "${targets[@]}"; do
  # The parsers' inputs stay within 4 KB: longer ones reached no new code and cost their
  # length in every run. Sound files get room for several frames of every format.
  case "$target" in
    reader) runs="${RUNS:-1000000}" max_len=65536 ;;
    *) runs="${RUNS:-10000000}" max_len=4096 ;;
  esac
  findings="$build/findings/$target"
  work="$build/corpus/$target"
  mkdir -p "$findings" "$work"
  echo "== $target: $runs runs"
  # New inputs go to the work corpus; the committed seeds stay as they are. The target's own
  # stderr is closed (libmpg123 warns there on every broken MP3 frame, gigabytes in a run);
  # libFuzzer's and the sanitizers' reports still reach the log.
  if ! "$build/${target}_fuzzer" -runs="$runs" -max_total_time="${MAX_SECONDS:-1800}" \
      -timeout=10 -rss_limit_mb=2048 -max_len="$max_len" -print_final_stats=1 -close_fd_mask=2 \
      -artifact_prefix="$findings/" "$work" "$here/corpus/$target" 2>"$build/$target.log"; then
    status=1
    echo "   FAILED: see $build/$target.log and $findings/"
  fi
  grep -E "^stat::number_of_executed_units|^stat::peak_rss_mb|Done [0-9]+ runs" \
    "$build/$target.log" | sed 's/^/   /'
done
exit "$status"
