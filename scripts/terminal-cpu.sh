#!/usr/bin/env bash
# Measures the CPU the terminal front end uses while the game waits for a key: at a title page
# (the colours flicker) and at the first-mover question (nothing moves). Runs the game in tmux.
#
# Usage: terminal-cpu.sh PATH/TO/zeltivor [SECONDS]
set -euo pipefail
game=$(realpath "$1")
seconds=${2:-10}
export LC_ALL=C.UTF-8
socket="zeltivor-cpu-$$"
tm() { tmux -u -L "$socket" "$@"; }
trap 'tm kill-server >/dev/null 2>&1 || true' EXIT

tm -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 600"
tm set-option -g default-terminal tmux-256color
tm new-session -d -s game -x 80 -y 25 "exec '$game' --terminal --mute"
pid=$(tm display-message -p -t game '#{pane_pid}')
ticks_per_second=$(getconf CLK_TCK)

wait_for() {
  local deadline=$((SECONDS + 20))
  until tm capture-pane -p -t game | sed 's/\(.\)./\1/g' | grep -qF "$1"; do
    [ $SECONDS -lt $deadline ] || { echo "never saw '$1'" >&2; exit 1; }
    sleep 0.1
  done
}

cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$pid/stat"; }

measure() {
  local before after
  before=$(cpu_ticks)
  sleep "$seconds"
  after=$(cpu_ticks)
  awk -v used=$((after - before)) -v hz="$ticks_per_second" -v s="$seconds" -v what="$1" \
    'BEGIN { printf "%-40s %5.2f %% of one core (%d ticks of 1/%d s in %d s)\n", what, 100 * used / hz / s, used, hz, s }'
}

wait_for "HIT ANY KEY TO CONTINUE"
measure "title page, colours flickering:"
tm send-keys -t game a b c d
wait_for "DO YOU WANT TO GO FIRST?"
measure "first-mover question, nothing moving:"
