#!/usr/bin/env bash
# Measures what the window costs, in a real window under its own Xvfb: the time from start to
# the first picture (five starts), the CPU used over 10 s while the title page flickers and
# over 10 s while the game waits for a key, and how long key presses take to show their effect.
#
# Usage: bench/scripts/window-measure.sh BUILD/src/zeltivor
# The sound goes to SDL's dummy driver unless SDL_AUDIODRIVER says otherwise: it runs the
# speaker's callbacks as a real device does.
set -uo pipefail

zeltivor=${1:?usage: window-measure.sh ZELTIVOR}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/window-session.sh
source "$here/../../tests/e2e/window-session.sh"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}
export ZELTIVOR_REPORT_TIMINGS=1
# shellcheck source=bench/scripts/cpu-share.sh
source "$here/cpu-share.sh"

# Milliseconds of the report lines that start with the given words: count, median, highest.
summarise() {
  grep "^timing: $1" "$work/zeltivor.log" | awk '{print $(NF - 1)}' | sort -g |
    awk '{v[NR] = $1} END {if (NR) printf "%d presses, median %.1f ms, highest %.1f ms", NR, v[int((NR + 1) / 2)], v[NR]; else print "none"}'
}

step "start to first picture"
for run in 1 2 3 4 5; do
  start_window
  has_picture() { grep -q '^timing: first picture' "$work/zeltivor.log"; }
  wait_for 5 has_picture || fail "no first picture reported"
  grep '^timing: first picture' "$work/zeltivor.log" | sed "s/^timing:/  run $run:/"
  kill "$game_pid"
  expect_exit 3 143 "SIGTERM"
done

step "CPU while the title page flickers (10 s)"
start_window
sleep 1
flicker=$(cpu_percent "$game_pid" 10)
echo "  $flicker % of one core (limit 5 %)"

step "CPU while waiting for a key (10 s)"
xdotool key --delay 200 a b c d y || fail "xdotool could not type"
sleep 1
waiting=$(cpu_percent "$game_pid" 10)
echo "  $waiting % of one core (limit 1 %)"

step "key press to picture"
# Ten moves that end no game.
for column in 1 8 1 8 2 7 2 7 3 6; do
  xdotool key "$column" || fail "xdotool could not type"
  sleep 1
done
echo "  $(summarise 'key to picture') (limit one display refresh, 16.7 ms at 60 Hz)"
echo "  each: $(grep '^timing: key to picture' "$work/zeltivor.log" | awk '{printf "%.1f ", $(NF - 1)}')"
kill "$game_pid"
expect_exit 3 143 "SIGTERM"

awk -v f="$flicker" -v w="$waiting" 'BEGIN {exit !(f < 5 && w < 1)}' ||
  fail "over a limit: flicker $flicker %, waiting $waiting %"
