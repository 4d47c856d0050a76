# shellcheck shell=bash
# Sourced by the benchmark, soak and memory scripts: the Release tree they share (the `release`
# preset, build-bench). Sets root and build.
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build=$root/build-bench
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null)

# build_bench_targets TARGET...: builds those targets of the tree.
build_bench_targets() { (cd "$root" && cmake --build --preset release --target "$@"); }
