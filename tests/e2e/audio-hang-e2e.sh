#!/usr/bin/env bash
# Plays through SDL's PulseAudio driver against a PulseAudio server of its own (a null sink, a
# private socket) that is then stopped with SIGSTOP, as a hung sound server is: closing the
# sound device must not hold the end of the game in text mode, in the terminal or in a window,
# and a server that is stopped before the game starts costs one line and a silent game.
#
# Usage: audio-hang-e2e.sh PATH/TO/zeltivor
set -euo pipefail

[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for needed in pulseaudio pactl tmux; do
  command -v "$needed" >/dev/null || { echo "FAIL: $needed is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
source "$here/service-session.sh"

# The server's state, cookie and socket all in the work folder; SDL told to use it alone.
export HOME=$work PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse
export PULSE_SERVER=unix:$work/pulse/native SDL_AUDIODRIVER=pulseaudio
start_pulse() {
  stop_server
  mkdir -p "$work/pulse"
  pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -L module-null-sink \
    -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
    >"$work/pulse.log" 2>&1 &
  server=$!
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && return 0; sleep 0.1; done
  fail "PulseAudio did not start: $(tail -3 "$work/pulse.log")"
}
# Waits until the game's sound stream reaches the server, then stops the server.
hang_once_playing() {
  for _ in $(seq 100); do
    [ -n "$(timeout 2 pactl list short sink-inputs 2>/dev/null)" ] && break
    sleep 0.1
  done
  [ -n "$(timeout 2 pactl list short sink-inputs 2>/dev/null)" ] ||
    fail "$1: the game's sound never reached the server"
  kill -STOP "$server"
}

# A whole game the player wins: about five seconds on the wall clock.
moves=772117854151226
printf 'abcdy9\033OP%sn' "$moves" >"$work/keys"

start_pulse
timeout -k 1 30 "$game" --text <"$work/keys" >/dev/null 2>"$work/text.err" &
text_game=$!
hang_once_playing "text mode"
code=0
wait "$text_game" || code=$?
[ "$code" -eq 0 ] || fail "text mode: with the sound server hung the game exited $code, not 0 (124 or 137: it hung)"
[ ! -s "$work/text.err" ] || fail "text mode: the game wrote on stderr: $(cat "$work/text.err")"
pass "text mode: a sound server that hangs mid-game does not hold the end"

code=0
timeout -k 1 30 "$game" --text <"$work/keys" >/dev/null 2>"$work/text.err" || code=$?
[ "$code" -eq 0 ] || fail "text mode: with the sound server hung from the start the game exited $code"
[ "$(grep -c '' "$work/text.err")" -eq 1 ] && grep -q 'no sound (the sound server did not answer)' "$work/text.err" ||
  fail "text mode, the sound server hung from the start: wanted one line, got: $(cat "$work/text.err")"
pass "text mode: a sound server hung from the start: $(cat "$work/text.err")"

start_pulse
tm new-session -d -x 100 -y 25 "env LC_ALL=C.UTF-8 $game --terminal; echo \"exit status \$?\"; sleep 600"
hang_once_playing "terminal"
tm send-keys abcdy9 F1 "${moves}n"
for _ in $(seq 300); do tm capture-pane -p | grep -q 'exit status' && break; sleep 0.1; done
tm capture-pane -p >"$work/terminal.screen"
grep -q 'exit status 0' "$work/terminal.screen" ||
  fail "terminal: with the sound server hung the game did not end with 0: $(grep -v '^$' "$work/terminal.screen" | tail -3)"
pass "terminal: a sound server that hangs mid-game does not hold the end"

# In a window under an Xvfb of its own (a subshell, for the window's own clean-up): a whole
# game typed in, and SIGTERM.
start_pulse
(
  zeltivor=$game
  source "$here/window-session.sh"
  start_window
  hang_once_playing "window"
  # shellcheck disable=SC2046 # one key name for each move
  xdotool key --delay 50 a b c d y 9 F1 $(echo "$moves" | sed 's/./& /g') n ||
    fail "xdotool could not type"
  expect_exit 60 0 "the last key, with the sound server hung"
  start_window
  kill -TERM "$game_pid"
  expect_exit 30 143 "SIGTERM, with the sound server hung"
) >"$work/window.out" 2>&1 || fail "window: $(grep -v '^--' "$work/window.out")"
pass "window: a hung sound server holds neither the end of a game nor SIGTERM"
echo "hung sound server end-to-end: all passed"
