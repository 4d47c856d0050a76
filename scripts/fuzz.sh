#!/usr/bin/env bash
# Builds the fuzzers of the key scripts, of the game record reader and of the libretro core's
# input and save states with clang, libFuzzer, AddressSanitizer and UndefinedBehaviorSanitizer
# (assertions on), and runs each from its seed corpus (fuzz/corpus, fuzz/record-corpus,
# fuzz/libretro-corpus) for a bounded time: scripts/fuzz.sh [SECONDS]
# (default 60, for each). Exits non-zero on any crash, sanitizer report or broken invariant; the
# input that caused it is left in the build folder.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz  # the binary folder of the `fuzz` preset
"$root/scripts/install-deps.sh"

# Where compilation goes through ccache (scripts/test.sh), the coverage ignore list counts by its
# content, not by the absolute path the preset names it by, which differs from clone to clone.
(cd "$root" && cmake --preset fuzz >/dev/null &&
  CCACHE_IGNOREOPTIONS='-fsanitize-coverage-ignorelist=*' \
    CCACHE_EXTRAFILES="$root/fuzz/coverage-ignore.txt" \
    cmake --build --preset fuzz --target zeltivor_key_fuzzer zeltivor_record_fuzzer zeltivor_libretro_fuzzer)

# New inputs go to the build folder's corpora; the seeds in the repository stay as they are. A
# whole game costs tens of milliseconds under the sanitizers, so the runs are spread over the
# cores, at most eight.
workers=$(( $(nproc) < 8 ? $(nproc) : 8 ))
fuzz() {
  local name=$1 target=$2 seeds=$3 max_len=$4
  mkdir -p "$build/$name-corpus"
  local log="$build/$name.log"
  echo "fuzzing the $name for $seconds s on $workers cores; the fuzzer's log is $log"
  local status=0
  ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
    "$build/fuzz/$target" -fork="$workers" -max_total_time="$seconds" \
    -max_len="$max_len" -print_final_stats=1 -artifact_prefix="$build/$name-" \
    "$build/$name-corpus" "$seeds" >"$log" 2>&1 || status=$?
  if [ "$status" -ne 0 ]; then
    tail -n 60 "$log"
    echo "fuzzing the $name FAILED (exit $status); the input is in $build/ ($name-crash-*, ...)"
    exit "$status"
  fi
  grep -E '^#[0-9]+: cov' "$log" | tail -n 1
}
fuzz keys zeltivor_key_fuzzer "$root/fuzz/corpus" 2048
fuzz records zeltivor_record_fuzzer "$root/fuzz/record-corpus" 4096
fuzz libretro-core zeltivor_libretro_fuzzer "$root/fuzz/libretro-corpus" 1024
echo "fuzzing passed: no crash, sanitizer report or broken invariant"
