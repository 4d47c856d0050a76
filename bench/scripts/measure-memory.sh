#!/usr/bin/env bash
# Peak memory of the real program on a long headless run: the key script of many games joined
# by replays (1000 unless a number is given), played with and without the trace. The shared
# libraries that the window and terminal bring in take most of it before the game starts, so
# what is held to a limit is the run's own part, its peak above `zeltivor --version`: it fails
# when that is 1.5 MB or more, or when the run does not play every game to its end.
set -euo pipefail
games=${1:-1000}
limit_kb=1536
# shellcheck source=bench/scripts/bench-tree.sh
source "$(dirname "$0")/bench-tree.sh"
build_bench_targets zeltivor zeltivor_soak

keys=$("$build/bench/zeltivor_soak" --keys "$games")
# One argument may hold at most 128 KiB on Linux.
if [ ${#keys} -ge 131072 ]; then
  echo "the key script of $games games is ${#keys} characters, too long for one argument" >&2
  exit 2
fi
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

peak_kb() { sed -n 's/^\s*Maximum resident set size (kbytes): //p' "$1"; }

failed=0
base_kb=0
measure() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/time" "$@" >"$work/out"
  local peak
  peak=$(peak_kb "$work/time")
  printf '%-34s peak RSS %6d KB' "$name" "$peak"
  [ "$base_kb" -eq 0 ] && { echo " (the libraries alone)"; return; }
  printf ', %d KB above the libraries alone\n' $((peak - base_kb))
  if [ $((peak - base_kb)) -ge "$limit_kb" ]; then
    echo "  over the limit of $limit_kb KB above the libraries alone" >&2
    failed=1
  fi
}

program="$build/src/zeltivor"
echo "$games games, a key script of ${#keys} characters"
measure "zeltivor --version" "$program" --version
base_kb=$(peak_kb "$work/time")
measure "headless, $games games" "$program" --headless --keys "$keys"
measure "headless, $games games, --trace" "$program" --headless --keys "$keys" --trace
played=$(grep -c '^row 1 "              PLAY AGAIN?"$' "$work/out" || true)
if [ "$played" -ne "$games" ] || [ "$(tail -n 1 "$work/out")" != exit ]; then
  echo "the run played $played of $games games to their end" >&2
  failed=1
fi
exit "$failed"
