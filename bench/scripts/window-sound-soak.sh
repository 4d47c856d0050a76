#!/usr/bin/env bash
# How often the window's whistles break under load: runs the window's sound test under each
# load (tests/e2e/window-load-e2e.sh: busy cores four times oversubscribed, and the window read
# back by other clients throughout the drops) the given number of times, all on two cores, and
# prints how many runs of each kept every whistle whole. The test keeps itself to two cores.
#
# Usage: bench/scripts/window-sound-soak.sh BUILD [RUNS]   (RUNS 10 unless given)
set -uo pipefail

build=${1:?usage: window-sound-soak.sh BUILD [RUNS]}
runs=${2:-10}
here=$(cd "$(dirname "$0")" && pwd)
test_script=$here/../../tests/e2e/window-load-e2e.sh
logs=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-sound-soak.XXXXXX")
for load in busy read-back; do
  whole=0
  for ((run = 1; run <= runs; ++run)); do
    log=$logs/$load-$run.log
    if bash "$test_script" "$build/src/zeltivor" "$build/tests/platform/sdl/sdl_capture_check" \
      "$load" >"$log" 2>&1; then
      ((++whole))
    else
      echo "$load run $run: $(grep -m 2 -E '^FAIL|problems' "$log" | tr '\n' ' ')"
    fi
  done
  echo "$load: $whole of $runs runs with every whistle whole"
done
echo "logs in $logs"
