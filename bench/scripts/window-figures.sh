#!/usr/bin/env bash
# The cost of showing one picture in the window, side by side with a minimal SDL program that
# streams the same 320 x 200 texture to the same window size, in one run under one Xvfb:
# fullscreen on a 1920 x 1080 screen and in the game's first window there (1280 x 960), each
# repeated, with the
# minimum and median of the time per picture and the game's ratio to the reference.
#
# Usage: bench/scripts/window-figures.sh BUILD   (BUILD/bench/window_show_bench must exist)
set -uo pipefail

build=${1:?usage: window-figures.sh BUILD}
bench=$build/bench/window_show_bench
[[ -x $bench ]] || { echo "FAIL: $bench is missing (configure with benchmarks)" >&2; exit 1; }
zeltivor=$build/src/zeltivor
here=$(cd "$(dirname "$0")" && pwd)
screen_size=1920x1080
source "$here/../../tests/e2e/window-session.sh"

for size in fullscreen window; do
  step "one picture shown, $size, 5 repetitions"
  windowed=
  [[ $size == window ]] && windowed=1
  env ${windowed:+ZELTIVOR_BENCH_WINDOWED=1} "$bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/$size.csv" ||
    fail "window_show_bench failed at $size"
  awk -F, -v size="$size" '
    $1 ~ /_(min|median)"?$/ {
      name = $1; gsub(/"/, "", name); split(name, part, "_")
      real[part[1], part[2]] = $3; cpu[part[1], part[2]] = $4
    }
    END {
      printf "  %-18s %12s %12s %12s %12s\n", "", "real min", "real median", "CPU min", "CPU median"
      for (i = 1; i <= 2; ++i) {
        p = i == 1 ? "MinimalSdlProgram" : "GameWindow"
        printf "  %-18s %9.2f ms %9.2f ms %9.2f ms %9.2f ms\n", p, real[p, "min"], real[p, "median"], cpu[p, "min"], cpu[p, "median"]
      }
      printf "  game / reference (median CPU): %.2f\n", cpu["GameWindow", "median"] / cpu["MinimalSdlProgram", "median"]
    }' "$work/$size.csv"
done
