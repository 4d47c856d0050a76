#!/usr/bin/env bash
# Games that end together, as a player with several terminals open finishes them: twenty text
# games at once, five times, against one statistics folder, are each counted, with no line said
# and nothing left beside the file.
set -u
program=$(realpath "$1")
# shellcheck source=tests/support/cli-checks.sh
source "$(dirname "$0")/../support/cli-checks.sh"
win='abcdy772117854151226n'
together=20
rounds=5

for round in $(seq "$rounds"); do
  pids=()
  for game in $(seq "$together"); do
    printf '%s' "$win" | "$program" --text --mute >/dev/null 2>"$work/said-$round-$game" &
    pids+=($!)
  done
  for game in $(seq "$together"); do
    wait "${pids[game - 1]}" || fail "round $round, game $game exited $?"
    [ ! -s "$work/said-$round-$game" ] ||
      fail "round $round, game $game said: $(cat "$work/said-$round-$game")"
  done
done
shown=$("$program" --stats 2>&1) || fail "--stats exited $?: $shown"
wanted="classic: $((together * rounds)) wins, 0 losses, 0 ties"
[ "$shown" = "$wanted" ] || fail "--stats showed '$shown', wanted '$wanted'"
[ -z "$(find "$XDG_DATA_HOME" -name '.*')" ] || fail "left beside the file: $(find "$XDG_DATA_HOME")"
exit "$failures"
