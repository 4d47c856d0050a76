#!/usr/bin/env bash
# One headless run of many games joined by replays (10000 unless a number is given), built in
# Release. Prints CPU time and peak memory every 1000 games and fails when a computer move is
# not the one a never restarted random sequence gives, when peak memory grows by 1 MB or more
# after the first game, or when the last 1000 games take more than twice as long as the first.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${ZELTIVOR_BENCH_BUILD:-$root/build-bench}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELTIVOR_TESTS=OFF \
  -DZELTIVOR_BENCHMARKS=ON >/dev/null
cmake --build "$build" --target zeltivor_soak -j "$(nproc)"
exec "$build/bench/zeltivor_soak" "$@"
