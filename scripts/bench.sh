#!/usr/bin/env bash
# Builds a Release tree and runs the benchmarks (line scan, the computer's choice on an empty,
# a mid-game and a nearly full board, a whole headless game). Arguments go to Google Benchmark,
# e.g. scripts/bench.sh --benchmark_filter=Choose --benchmark_repetitions=5
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELTIVOR_BENCH_BUILD:-$root/build-bench}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELTIVOR_TESTS=OFF \
  -DZELTIVOR_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target zeltivor_bench -j "$(nproc)"
exec "$build/bench/zeltivor_bench" "$@"
