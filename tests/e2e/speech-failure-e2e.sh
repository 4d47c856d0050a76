#!/usr/bin/env bash
# Plays with --speak against speech servers that fail (fake-speech-server.py beside this
# script): one that dies once it has the first announcement or cancel, one that stalls (takes the
# connection, never answers), one that hangs at the first announcement and one that answers
# each request a second late. The game must go
# as it goes without speech: the same trace, its usual time, its usual exit status, one line
# when speech was lost (at the end, for a server that stopped answering: the game waits for its
# last announcement only so long), and SIGTERM still ends it at once, in a window too.
#
# Usage: speech-failure-e2e.sh PATH/TO/zeltivor
set -euo pipefail

[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for needed in python3 tmux; do
  command -v "$needed" >/dev/null || { echo "FAIL: $needed is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
done
source "$(dirname "$0")/service-session.sh"

# A fresh fake server of the given kind on a socket of its own, for SPEECHD_ADDRESS; it ends by
# itself after two minutes at most.
start_server() {
  local mode=$1
  stop_server || true
  rm -f "$work/speech.sock"
  python3 "$here/fake-speech-server.py" "$mode" "$work/speech.sock" "$work/$mode.log" 120 \
    2>"$work/server.err" &
  server=$!
  for _ in $(seq 50); do [ -S "$work/speech.sock" ] && break; sleep 0.1; done
  [ -S "$work/speech.sock" ] || fail "the fake $mode server did not start: $(cat "$work/server.err")"
  export SPEECHD_ADDRESS="unix_socket:$work/speech.sock"
}

# Checks that a file holds exactly one line, and that it has the given words.
one_line_saying() {
  local file=$1 words=$2 what=$3
  [ "$(grep -c '' "$file")" -eq 1 ] && grep -qF "$words" "$file" ||
    fail "$what: wanted one line saying '$words', got: $(cat "$file")"
}

# A whole game the player wins, F1 on the way: about five seconds on the wall clock. Each key
# stops what the one before brought; "Play again?", which no key follows, is the run's last
# announcement, sent after the last key's stop.
moves=772117854151226
headless_keys="abcdy9{F1}${moves}"
text_keys() { printf 'abcdy9\033OP%s' "$moves"; }
"$game" --headless --keys "$headless_keys" --trace >"$work/silent.trace"

# Runs the headless game with --speak; checks its trace is the silent one and its status 0.
headless_with_speech() {
  local what=$1 code=0
  timeout 20 "$game" --headless --speak --keys "$headless_keys" --trace >"$work/spoken.trace" \
    2>"$work/headless.err" || code=$?
  [ "$code" -eq 0 ] || fail "$what: the headless game exited $code: $(cat "$work/headless.err")"
  cmp -s "$work/spoken.trace" "$work/silent.trace" || fail "$what: the headless trace differs"
}
# The exit status of a headless game with the given options whose trace's reader stops after
# a line.
status_into_closed_pipe() {
  { "$game" --headless "$@" --keys "$headless_keys" --trace 2>/dev/null; echo $? >"$work/status"; } |
    head -n 1 >/dev/null
  cat "$work/status"
}
# Runs the five-second text game with --speak, with 20 seconds to end; checks its status 0.
text_with_speech() {
  local what=$1 code=0
  text_keys | timeout 20 "$game" --text --mute --speak >/dev/null 2>"$work/text.err" || code=$?
  [ "$code" -ne 124 ] || fail "$what: the five-second text game still ran after 20 s"
  [ "$code" -eq 0 ] || fail "$what: the text game exited $code: $(cat "$work/text.err")"
}
# Starts a text game that waits for keys that never come, sends it SIGTERM a second later and
# checks that it ends at once with 143.
text_ends_at_sigterm() {
  local what=$1 code=0
  rm -f "$work/keys"
  mkfifo "$work/keys"
  "$game" --text --mute --speak <"$work/keys" >/dev/null 2>"$work/text.err" &
  local pid=$!
  exec 3>"$work/keys"
  sleep 1
  kill -TERM "$pid"
  for _ in $(seq 30); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$pid"
    fail "$what: the text game still ran 3 s after SIGTERM"
  fi
  wait "$pid" || code=$?
  exec 3>&-
  [ "$code" -eq 143 ] || fail "$what: the text game exited $code after SIGTERM, not 143"
}
# In a window under an Xvfb of its own (a subshell, for the window's own clean-up): with `play`,
# a whole game typed in, which must end with 0; otherwise SIGTERM, which must end it with 143.
# The game's stderr is left in $work/window.err.
window_with_speech() {
  local how=$1 log=$work/window.err
  (
    zeltivor=$game
    source "$here/window-session.sh"
    # Under LeakSanitizer, its list of what it let pass would be one more line on stderr.
    LSAN_OPTIONS=$LSAN_OPTIONS:print_suppressions=0
    start_window --mute --speak
    if [ "$how" = play ]; then
      # shellcheck disable=SC2046 # one key name for each move
      xdotool key --delay 50 a b c d y 9 F1 $(echo "$moves" | sed 's/./& /g') n ||
        fail "xdotool could not type"
      expect_exit 60 0 "the last key"
    else
      xdotool key a || fail "xdotool could not type"
      sleep 0.5
      kill -TERM "$game_pid"
      expect_exit 30 143 "SIGTERM"
    fi
    cp "$work/zeltivor.log" "$log"
  ) >"$work/window.out" 2>&1 || fail "window, $how: $(grep -v '^--' "$work/window.out")"
}

# A server that dies: libspeechd's next write to it would end the game with SIGPIPE.
start_server die
headless_with_speech "a server that dies"
one_line_saying "$work/headless.err" "speech was lost" "headless, a server that dies"
pass "headless, a server that dies: trace unchanged, exit 0, $(cat "$work/headless.err")"
start_server die
silent_status=$(status_into_closed_pipe)
spoken_status=$(status_into_closed_pipe --speak)
[ "$spoken_status" = "$silent_status" ] ||
  fail "a trace into a closed pipe: exit $spoken_status with a server that dies, $silent_status without speech"
pass "headless, a server that dies: a trace into a closed pipe ends as without speech ($silent_status)"
start_server die
text_with_speech "a server that dies"
one_line_saying "$work/text.err" "speech was lost" "text mode, a server that dies"
pass "text mode, a server that dies: exit 0 and the one line"
start_server die
tm new-session -d -x 100 -y 25 "env LC_ALL=C.UTF-8 SPEECHD_ADDRESS=$SPEECHD_ADDRESS \
  $game --terminal --mute --speak; echo \"exit status \$?\"; sleep 600"
sleep 1
tm send-keys abcdy9 F1 "${moves}n"
for _ in $(seq 300); do tm capture-pane -p | grep -q 'exit status' && break; sleep 0.1; done
tm capture-pane -p >"$work/terminal.screen"
grep -q 'exit status 0' "$work/terminal.screen" ||
  fail "terminal, a server that dies: $(grep -v '^$' "$work/terminal.screen" | tail -3)"
# Said after the terminal was given back, so it is on the screen once the game is over.
[ "$(grep -c 'speech was lost' "$work/terminal.screen")" -eq 1 ] ||
  fail "terminal, a server that dies: the line was not left on the screen once"
pass "terminal, a server that dies: exit 0, the line once after the game"
start_server die
window_with_speech play
one_line_saying "$work/window.err" "speech was lost" "window, a server that dies"
pass "window, a server that dies: exit 0 and the one line"

# A server that takes the connection and never answers.
unanswered="speech was lost (speech-dispatcher did not answer for 2 s)"
start_server stall
headless_with_speech "a stalled server"
one_line_saying "$work/headless.err" "$unanswered" "headless, a stalled server"
pass "headless, a stalled server: trace unchanged, exit 0, $(cat "$work/headless.err")"
text_with_speech "a stalled server"
one_line_saying "$work/text.err" "$unanswered" "text mode, a stalled server"
pass "text mode, a stalled server: the game ends as without speech, and the one line"
window_with_speech stop
pass "window, a stalled server: the window opens, SIGTERM ends the game at once, 143"

# A server that answers until the game's first announcement, then hangs: the game has its
# signal handlers by then.
start_server hang
headless_with_speech "a server that hangs"
one_line_saying "$work/headless.err" "$unanswered" "headless, a server that hangs"
pass "headless, a server that hangs: trace unchanged, exit 0 and the one line"
text_ends_at_sigterm "a server that hangs"
# Stopped by a signal, the game does not wait for its last announcement at all.
[ ! -s "$work/text.err" ] || fail "text mode, a server that hangs: after SIGTERM: $(cat "$work/text.err")"
pass "text mode, a server that hangs: SIGTERM ends the game at once, 143, not waiting to speak"

# A server that answers each request a second late: three seconds an announcement.
start_server late
headless_with_speech "a late server"
pass "headless, a late server: trace unchanged, exit 0"
# In text mode the first title page, said while the game waits for its first key, reaches the
# server; then the game, given its keys, ends as without speech.
start_server late
rm -f "$work/keys"
mkfifo "$work/keys"
timeout 40 "$game" --text --mute --speak <"$work/keys" >/dev/null 2>"$work/text.err" &
text_game=$!
exec 3>"$work/keys"
for _ in $(seq 200); do [ -s "$work/late.log" ] && break; sleep 0.1; done
grep -qx 'Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.' "$work/late.log" ||
  fail "a late server: it was not sent the first announcement in 20 s: $(cat "$work/late.log")"
text_keys >&3
exec 3>&-
code=0
wait "$text_game" || code=$?
[ "$code" -eq 0 ] || fail "text mode, a late server: the game exited $code: $(cat "$work/text.err")"
pass "text mode, a late server: the first announcement sent while the game waited, then exit 0"
echo "speech failures end-to-end: all passed"
