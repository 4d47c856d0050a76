#!/usr/bin/env bash
# The cost of reading a big record file: a file of GAMES games (100,000 unless given), made of
# copies of a few recorded games, then `--replay FILE --game N` for an early, a middle and the
# last game, timed over several runs (minimum and median, and the medians' ratio to that of the
# first game, which reads one game: the reference), and the peak memory of replaying the last
# game beside that of `--version`. PROGRAM, when given, is measured instead of the Release
# tree's program, to compare two builds on the same file.
# Usage: record-measure.sh [GAMES [PROGRAM]]
set -euo pipefail
games=${1:-100000}
program=${2:-}
runs=9
if [ -z "$program" ]; then
  # shellcheck source=bench/scripts/bench-tree.sh
  source "$(dirname "$0")/bench-tree.sh"
  build_bench_targets zeltivor
  program=$build/src/zeltivor
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Games of every result and both first movers, the later games of a run starting where the
# random sequence stood.
for keys in abcdy73471866654254164361373712216488n abcdn71754385337474571188712222666881n \
  abcdy772117854151226yabcdn123456781234567812345678n; do
  "$program" --headless --keys "$keys" --record "$work/few.txt" >/dev/null
done
few=$(grep -c '^\[Result ' "$work/few.txt")
copies=$(((games + few - 1) / few))
for _ in $(seq "$copies"); do cat "$work/few.txt"; done |
  awk -v games="$games" '/^\[Program / { if (++n > games) exit } { print }' >"$work/big.txt"
echo "$games games, $(wc -c <"$work/big.txt") bytes"

# milliseconds COMMAND...: the wall time of one run of COMMAND.
milliseconds() {
  local start end
  start=$(date +%s%N)
  "$@" >/dev/null 2>&1 || true
  end=$(date +%s%N)
  echo $(((end - start) / 1000000))
}

reference=""
for game in 1 10000 "$games"; do
  [ "$game" -le "$games" ] || continue
  times=$(for _ in $(seq "$runs"); do
    milliseconds "$program" --headless --replay "$work/big.txt" --game "$game"
  done | sort -n)
  median=$(sed -n "$(((runs + 1) / 2))p" <<<"$times")
  reference=${reference:-$median}
  printf -- '--replay --game %-7s min %4d ms, median %4d ms (%d runs), %s x game 1\n' "$game" \
    "$(head -n 1 <<<"$times")" "$median" "$runs" \
    "$(awk -v m="$median" -v r="$reference" 'BEGIN { printf "%.1f", m / (r > 0 ? r : 1) }')"
done

peak_kb() { sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$work/time"; }
/usr/bin/time -v -o "$work/time" "$program" --version >/dev/null
base=$(peak_kb)
/usr/bin/time -v -o "$work/time" "$program" --headless --replay "$work/big.txt" --game "$games" \
  >/dev/null 2>&1 || true
echo "peak RSS: --version $base KB, --replay --game $games $(peak_kb) KB"
