#!/usr/bin/env bash
# End-to-end test of the sound under load: the window fullscreen on a 1920 x 1080 Xvfb screen,
# every core kept busy by other processes, several moves played, and the sound captured through
# SDL's disk audio driver. Every whistle must be one unbroken sound of its exact length, tone by
# tone against the headless trace of the same keys.
#
# Usage: tests/e2e/window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK
# Set KEEP_WORK=1 to keep the work folder with the sound.
set -uo pipefail

zeltivor=${1:?usage: window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK}
capture_check=${2:?usage: window-load-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK}
here=$(cd "$(dirname "$0")" && pwd)
screen_size=1920x1080
source "$here/window-session.sh"

export SDL_AUDIODRIVER=disk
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

step "Xvfb, the window manager and the game on two cores, with a busy process on each and one more"
load_two_cores "${LOAD_PROCESSES:-3}"

step "fullscreen at $screen_size: the title pages and $drops drops"
start_window --fullscreen
xdotool key --delay 200 a a a a b || fail "xdotool could not type"
# Each move after the previous pair of drops has ended, so that every move starts a new sound.
for move in "${moves[@]}"; do
  sleep 1.5
  xdotool key "$move" || fail "xdotool could not type"
done
sleep 2
stop_load
kill "$game_pid"
expect_exit 5 143 "SIGTERM"

step "every whistle unbroken and exactly as long as its tones"
"$capture_check" "$work/sound.raw" "$sample_rate" "$work/trace.txt" ||
  fail "the sound captured under load breaks or differs from the tones of the trace"

echo "window under load: all checks passed"
