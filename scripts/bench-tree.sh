# shellcheck shell=bash
# Sourced by the benchmark, soak and memory scripts: the Release tree they share, configured
# with the benchmarks on (ZELTIVOR_BENCH_BUILD moves it). Sets root and build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
build=${ZELTIVOR_BENCH_BUILD:-$root/build-bench}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DZELTIVOR_TESTS=OFF \
  -DZELTIVOR_BENCHMARKS=ON >/dev/null

# build_bench_targets TARGET...: builds those targets of the tree.
build_bench_targets() { cmake --build "$build" --target "$@" -j "$(nproc)"; }
