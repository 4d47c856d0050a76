#!/usr/bin/env bash
# Measures what the terminal front end costs, in tmux on a private server: the time from start
# to the first frame (five starts), the CPU used over 10 s while the title page flickers and
# over 10 s while the game waits for a key, and how long key presses take to show their effect.
# The game reports its timings on standard error when it ends; here that goes to a file.
#
# Usage: bench/scripts/terminal-measure.sh BUILD/src/zeltivor [SECONDS]
set -euo pipefail

command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/packages-test.txt lists it)" >&2; exit 1; }
[ -x "${1:-}" ] || { echo "usage: $0 BUILD/src/zeltivor [SECONDS]" >&2; exit 2; }
game=$(realpath "$1")
seconds=${2:-10}
export LC_ALL=C.UTF-8
work=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-terminal.XXXXXX")
readonly TIMEOUT_SECONDS=20
session=""
pid=""
report=""

# shellcheck source=tests/e2e/terminal-session.sh
source "$(dirname "$0")/../../tests/e2e/terminal-session.sh"
# shellcheck source=bench/scripts/cpu-share.sh
source "$(dirname "$0")/cpu-share.sh"

fail() {
  echo "FAIL: $*" >&2
  if [ -n "$session" ]; then
    echo "--- the pane as it stands:" >&2
    tm capture-pane -p -t "$session" >&2 2>/dev/null || true
  fi
  exit 1
}
step() { echo "-- $*"; }

# A server that outlives each game, in a terminal like the one people use.
tm -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 3600"
tm set-option -g default-terminal tmux-256color

# Starts a game in a new 80 x 25 session; sets session, pid and report (its timings file).
runs=0
start_game() {
  runs=$((runs + 1))
  session="game$runs"
  report="$work/timings.$runs"
  tm new-session -d -s "$session" -x 80 -y 25 \
    "exec env ZELTIVOR_REPORT_TIMINGS=1 '$game' --terminal --mute 2>'$report'"
  pid=$(tm display-message -p -t "$session" '#{pane_pid}')
}

# Whether the game still runs: tmux may take its time to reap it.
running() {
  local state
  state=$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null) && [ -n "$state" ] && [ "$state" != Z ]
}

# Ends the game with SIGTERM and waits for it to be gone, which is when its report is written.
stop_game() {
  kill -TERM "$pid"
  local deadline=$((SECONDS + 5))
  while running; do
    [ $SECONDS -lt $deadline ] || fail "the game was still running 5 s after SIGTERM"
    sleep 0.05
  done
  session=""
}

# The game's 40 x 25 text as the terminal shows it at 80 x 25: the first of each pair of cells.
wait_for_text() {
  local deadline=$((SECONDS + TIMEOUT_SECONDS))
  until tm capture-pane -p -t "$session" | sed 's/\(.\)./\1/g' | grep -qE -- "$1"; do
    [ $SECONDS -lt $deadline ] || fail "the screen never showed '$1'"
    sleep 0.02
  done
}

step "start to first picture"
for run in 1 2 3 4 5; do
  start_game
  wait_for_text "HIT ANY KEY TO CONTINUE"
  stop_game
  grep '^timing: first picture' "$report" | sed "s/^timing:/  run $run:/" | grep . ||
    fail "no first picture reported: $(cat "$report")"
done

step "CPU while the title page flickers ($seconds s)"
start_game
wait_for_text "HIT ANY KEY TO CONTINUE"
sleep 1
flicker=$(cpu_percent "$pid" "$seconds")
echo "  $flicker % of one core (limit 5 %)"

step "CPU while waiting for a key ($seconds s)"
for key in a b c d; do
  tm send-keys -t "$session" "$key"
  sleep 0.2
done
wait_for_text "DO YOU WANT TO GO FIRST\? \(Y/N\)"
sleep 1
waiting=$(cpu_percent "$pid" "$seconds")
echo "  $waiting % of one core (limit 1 %)"

step "key press to picture"
labels="1   2   3   4   5   6   7   8"
tm send-keys -t "$session" y
wait_for_text "$labels"
# Ten moves that end no game; each waits for the computer's answer and the next key wait.
for column in 1 8 1 8 2 7 2 7 3 6; do
  tm send-keys -t "$session" "$column"
  wait_for_text "COMPUTER PICKS COLUMN  [1-8]"
  wait_for_text "$labels"
  sleep 0.2
done
stop_game
grep '^timing: key to picture' "$report" | awk '{print $(NF - 1)}' | sort -g |
  awk '{v[NR] = $1} END {if (NR) printf "  %d presses, median %.1f ms, highest %.1f ms", NR, v[int((NR + 1) / 2)], v[NR]; else printf "  none"}'
echo " (limit one display refresh, 16.7 ms at 60 Hz)"
echo "  each: $(grep '^timing: key to picture' "$report" | awk '{printf "%.1f ", $(NF - 1)}')"
[ "$(grep -c '^timing: key to picture' "$report")" -eq 15 ] ||
  fail "expected 15 key timings: $(cat "$report")"

awk -v f="$flicker" -v w="$waiting" 'BEGIN {exit !(f < 5 && w < 1)}' ||
  fail "over a limit: flicker $flicker %, waiting $waiting %"
