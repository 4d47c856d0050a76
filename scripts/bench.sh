#!/usr/bin/env bash
# Builds the Release tree and runs the benchmarks (line scan, the computer's choice on an empty,
# a mid-game and a nearly full board, a whole headless game). Arguments go to Google Benchmark,
# e.g. scripts/bench.sh --benchmark_filter=computerChoice --benchmark_repetitions=5
set -euo pipefail
# shellcheck source=bench/scripts/bench-tree.sh
source "$(dirname "$0")/../bench/scripts/bench-tree.sh"
build_bench_targets zeltivor_bench
exec "$build/bench/zeltivor_bench" "$@"
