#!/usr/bin/env bash
# Installs what is missing, then builds and runs every test: once in a plain debug build, then a
# bounded fuzzing run of the key scripts, then once more under AddressSanitizer and
# UndefinedBehaviorSanitizer.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play test
jobs=$(nproc)

run_suite() {
  local dir=$1
  shift
  cmake -S "$root" -B "$dir" -DCMAKE_BUILD_TYPE=Debug -DZELTIVOR_WERROR=ON "$@" >/dev/null
  cmake --build "$dir" -j "$jobs"
  ctest --test-dir "$dir" --output-on-failure -j "$jobs"
}

echo "== plain build"
run_suite "$root/build"
echo "== fuzzing the key scripts for a bounded time"
"$root/scripts/fuzz.sh" 60
echo "== AddressSanitizer and UndefinedBehaviorSanitizer"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  run_suite "$root/build-sanitize" -DZELTIVOR_SANITIZE=address,undefined
