#!/usr/bin/env bash
# Builds the key-script fuzzer with clang, libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer (assertions on), and runs it from the seed corpus in fuzz/corpus for
# a bounded time: scripts/fuzz.sh [SECONDS] (default 60). Exits non-zero on any crash,
# sanitizer report or broken invariant; the input that caused it is left in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz  # the binary folder of the `fuzz` preset
"$root/scripts/install-deps.sh"

(cd "$root" && cmake --preset fuzz >/dev/null && cmake --build --preset fuzz --target zeltivor_key_fuzzer)

# New inputs go to the build folder's corpus; the seeds in the repository stay as they are. A
# whole game costs tens of milliseconds under the sanitizers, so the runs are spread over the
# cores, at most eight.
mkdir -p "$build/corpus"
workers=$(( $(nproc) < 8 ? $(nproc) : 8 ))
log="$build/fuzz.log"
echo "fuzzing for $seconds s on $workers cores; the fuzzer's log is $log"
status=0
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  "$build/fuzz/zeltivor_key_fuzzer" -fork="$workers" -max_total_time="$seconds" -max_len=2048 \
  -print_final_stats=1 -artifact_prefix="$build/" "$build/corpus" "$root/fuzz/corpus" \
  >"$log" 2>&1 || status=$?
if [ "$status" -ne 0 ]; then
  tail -n 60 "$log"
  echo "fuzzing FAILED (exit $status); the input is in $build/ (crash-*, leak-*, timeout-*)"
  exit "$status"
fi
grep -E '^#[0-9]+: cov' "$log" | tail -n 1
echo "fuzzing passed: no crash, sanitizer report or broken invariant"
