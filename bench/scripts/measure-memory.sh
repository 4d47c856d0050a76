#!/usr/bin/env bash
# Peak memory of the real program on a long headless run: the key script of many games joined
# by replays (1000 unless a number is given), played with and without the trace. Fails when a
# run peaks at 10 MB or more, or does not play every game to its end.
set -euo pipefail
games=${1:-1000}
limit_kb=10240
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
measure() {
  local name=$1
  shift
  /usr/bin/time -v -o "$work/time" "$@" >"$work/out"
  local peak
  peak=$(peak_kb "$work/time")
  printf '%-34s peak RSS %6d KB\n' "$name" "$peak"
  if [ "$peak" -ge "$limit_kb" ]; then
    echo "  over the limit of $limit_kb KB" >&2
    failed=1
  fi
}

program="$build/src/zeltivor"
echo "$games games, a key script of ${#keys} characters"
measure "zeltivor --version" "$program" --version
measure "headless, $games games" "$program" --headless --keys "$keys"
measure "headless, $games games, --trace" "$program" --headless --keys "$keys" --trace
played=$(grep -c '^row 1 "              PLAY AGAIN?"$' "$work/out" || true)
if [ "$played" -ne "$games" ] || [ "$(tail -n 1 "$work/out")" != exit ]; then
  echo "the run played $played of $games games to their end" >&2
  failed=1
fi
exit "$failed"
