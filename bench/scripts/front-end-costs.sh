#!/usr/bin/env bash
# Builds the Release tree and measures what both front ends cost: the window under its own Xvfb
# (bench/scripts/window-measure.sh) and the terminal in tmux (bench/scripts/terminal-measure.sh).
# Prints their output, then one table of the figures; fails when either fails.
#
# Usage: bench/scripts/front-end-costs.sh
set -euo pipefail
# shellcheck source=bench/scripts/bench-tree.sh
source "$(dirname "$0")/bench-tree.sh"
build_bench_targets zeltivor >/dev/null
# From here on a failing measurement is counted, not fatal.
set +e
logs=$(mktemp -d)
trap 'rm -rf "$logs"' EXIT

status=0
for front_end in window terminal; do
  echo "== $front_end"
  bash "$root/bench/scripts/$front_end-measure.sh" "$build/src/zeltivor" 2>&1 | tee "$logs/$front_end"
  [ "${PIPESTATUS[0]}" -eq 0 ] || status=1
done

# The four figures of one script's output, one a line, in the order of the table's rows.
figures() {
  awk '
    / first picture / { v = $(NF - 3); if (!runs++ || v < low) low = v; if (v > high) high = v }
    / % of one core / { cpu[++cpus] = $1 " %" }
    / presses, median / { keys = "median " $4 " ms, at most " $7 " ms (" $1 " presses)" }
    END {
      print (runs ? sprintf("%.1f–%.1f ms", low, high) : "—")
      print (cpus >= 1 ? cpu[1] : "—")
      print (cpus >= 2 ? cpu[2] : "—")
      print (keys != "" ? keys : "—")
    }' "$1"
}

echo
echo "| what | window (Xvfb) | terminal (tmux) | target |"
echo "| --- | --- | --- | --- |"
paste -d '\t' <(printf '%s\n' "start to first picture (five starts)" \
  "CPU while the title page flickers, 10 s" "CPU while waiting for a key, 10 s" \
  "key press to its picture") <(figures "$logs/window") <(figures "$logs/terminal") \
  <(printf '%s\n' "under 200 ms" "under 5 % of one core" "under 1 % of one core" \
    "one display refresh (16.7 ms)") |
  awk -F '\t' '{printf "| %s | %s | %s | %s |\n", $1, $2, $3, $4}'
exit "$status"
