#!/usr/bin/env bash
# Installs what is missing, builds Batukey with its tests and runs every test (labels unit,
# widgets and e2e); then builds the unit and widget tests again with AddressSanitizer +
# UndefinedBehaviorSanitizer and with ThreadSanitizer and runs them in both builds.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/install-deps.sh
jobs="$(nproc)"

bash scripts/configure.sh build -DCMAKE_BUILD_TYPE=Release
cmake --build build -j"$jobs"
ctest --test-dir build --output-on-failure -j"$jobs"

# The sanitizer builds need only the unit and widget tests: the program, the end-to-end tests
# and the benchmarks stay out of them.
sanitized_targets=()
for test_source in tests/unit/*_test.cpp tests/widgets/*_test.cpp; do
  sanitized_targets+=("$(basename "$test_source" .cpp)")
done

suppressions="$PWD/scripts/sanitizer-suppressions"
# Any report fails its test; reports name the source line.
# Qt is built without frame pointers: only the slow unwinder keeps the frames of an allocation
# made inside Qt that a suppression names.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=1:strict_init_order=1:fast_unwind_on_malloc=0"
export LSAN_OPTIONS="suppressions=$suppressions/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
# Qt, SDL and libsndfile come from Debian without ThreadSanitizer: what they do inside is left
# out (Qt's own locks are futexes the tool cannot see), every access of our code is checked.
# The desktop's opener is started by fork and exec from a process with threads; the child only
# execs, so the tool is told to let it live instead of dying at the fork.
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:ignore_noninstrumented_modules=1:die_after_fork=0:suppressions=$suppressions/tsan.supp:print_suppressions=0"

for build in asan:address tsan:thread; do
  dir="build-${build%%:*}"
  sanitizer="${build#*:}"
  # Line tables are all a report needs to name the source line; full debug information
  # would only make the objects and the links of some fifty test programs slower.
  bash scripts/configure.sh "$dir" -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g1 \
    -DSANITIZE="$sanitizer" -DBUILD_BENCHMARKS=OFF
  cmake --build "$dir" -j"$jobs" --target "${sanitized_targets[@]}"
  ctest --test-dir "$dir" --output-on-failure -j"$jobs" -L 'unit|widgets'
done
