#!/usr/bin/env bash
# End-to-end test of the window's sound under load: the window fullscreen on a 1920 x 1080 Xvfb
# screen, several moves played, and the sound captured through SDL's disk audio driver. Every
# whistle must be one unbroken sound of its exact length, tone by tone against the headless
# trace of the same keys. The load is one of:
#   busy       the two cores the game, Xvfb and the window manager run on four times
#              oversubscribed by busy processes (LOAD_PROCESSES of them, 8 unless set)
#   read-back  other X clients reading the window's pixels back without pause throughout the
#              drops, as screen recorders, screenshot tools or a remote display do, on the same
#              two cores
#
# Usage: tests/e2e/window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK [busy|read-back]
# Set KEEP_WORK=1 to keep the work folder with the sound.
set -uo pipefail

zeltivor=${1:?usage: window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK [busy|read-back]}
capture_check=${2:?usage: window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK [busy|read-back]}
load=${3:-busy}
case $load in
  busy | read-back) ;;
  *) echo "window-load-e2e.sh: no load '$load' (busy, read-back)" >&2; exit 2 ;;
esac
here=$(cd "$(dirname "$0")" && pwd)
screen_size=1920x1080
source "$here/window-session.sh"
command -v import >/dev/null || fail "import is missing (imagemagick, scripts/packages-test.txt)"

export SDL_AUDIODRIVER=disk ZELTIVOR_REPORT_TIMINGS=1
sample_rate=32000
# Four keys end the title pages, "b" lets the human begin, then five moves, each answered by
# the computer: ten drops, none ending the game.
moves=(1 8 1 8 1)
game_keys="aaaab${moves[*]}"
game_keys=${game_keys// /}

step "headless reference of $game_keys"
"$zeltivor" --headless --keys "$game_keys" --trace >"$work/trace.txt" ||
  fail "headless run of $game_keys failed"
drops=$(grep -c '^tone 990 ' "$work/trace.txt")
((drops == 2 * ${#moves[@]})) || fail "the headless run has $drops drops, $((2 * ${#moves[@]})) expected"

# The game reports each key wait once, as it begins for the player.
key_waits() { timing_reports 'waiting for a key at'; }
key_waits_reach() { (($(key_waits) >= $1)); }
# Types a key once the game waits for the given number of keys, then waits for the next.
type_when_waiting() {
  local key=$1 waits=$2
  wait_for 120 key_waits_reach "$waits" ||
    fail "the game never began key wait $waits (it began $(key_waits)) before the key $key"
  xdotool key "$key" || fail "xdotool could not type $key"
}

# Reads the window back as screenshot tools do, READERS of them (3 unless set), each one read
# after the other, until stop_load ends them with the busy processes.
start_reading_back() {
  local reader
  for ((reader = 0; reader < ${READERS:-3}; ++reader)); do
    (while :; do
      # shellcheck disable=SC2086 # the cores of load_two_cores, a list for taskset
      taskset -c $taskset_cores \
        import -window "$window" "$work/read-back-$reader.png" 2>/dev/null && echo >>"$work/reads"
    done) &
    load_pids+=($!)
  done
}

busy=0
[[ $load == busy ]] && busy=${LOAD_PROCESSES:-8}
step "Xvfb, the window manager and the game on two cores, with $busy busy processes there"
load_two_cores "$busy"

step "fullscreen at $screen_size: the title pages and $drops drops, under $load load"
start_window --fullscreen
[[ $load == read-back ]] && start_reading_back
# The title pages take their keys as they come; the first wait for the player is the question.
xdotool key a a a a || fail "xdotool could not type"
waits=0
type_when_waiting b $((++waits))
# Each move once the previous pair of drops has been heard, so that every move starts a new
# sound.
for move in "${moves[@]}"; do type_when_waiting "$move" $((++waits)); done
wait_for 120 key_waits_reach $((waits + 1)) || fail "the last drops never came to a key wait"
# SDL's disk driver writes behind the clock on a busy machine: the game ends once the sound of
# every drop is in the file, or a minute has shown that it never will be (said below).
sound_whole() { "$capture_check" "$work/sound.raw" "$sample_rate" "$work/trace.txt" >/dev/null 2>&1; }
wait_for 60 sound_whole
stop_load
kill "$game_pid"
expect_exit 60 143 "SIGTERM"

if [[ $load == read-back ]]; then
  reads=$(wc -l <"$work/reads" 2>/dev/null || echo 0)
  ((reads > 0)) || fail "the window was never read back whole"
  step "the window was read back $reads times during the drops"
fi

step "every whistle unbroken and exactly as long as its tones"
"$capture_check" "$work/sound.raw" "$sample_rate" "$work/trace.txt" ||
  fail "the sound captured under $load load breaks or differs from the tones of the trace"

echo "window under $load load: all checks passed"
