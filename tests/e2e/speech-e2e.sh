#!/usr/bin/env bash
# Plays a scripted game with --speak against a real speech-dispatcher server that this script
# starts on a private socket, with its espeak-ng module and libao's null output (no sound
# device needed), and reads the announcements it received back from its log: headless on
# virtual time, through --text on the wall clock, in the terminal front end under tmux and in a
# window under Xvfb. An announcement that a newer one replaced before it was sent is never
# heard, so each run must bring an in-order selection of the game's announcements that ends
# with its last, "You win! Play again?" before the "n" that ends the program: received by the
# time the game has exited. Also: without a speech service the game says so in one line and plays on
# silently, its trace unchanged.
#
# Usage: speech-e2e.sh PATH/TO/zeltivor
set -euo pipefail

[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
for needed in speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_espeak-ng; do
  command -v "$needed" >/dev/null || {
    echo "FAIL: $needed is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done
command -v tmux >/dev/null || { echo "FAIL: tmux is missing (scripts/install-deps.sh installs it)" >&2; exit 1; }
source "$(dirname "$0")/service-session.sh"

# The server's own configuration: espeak-ng through libao, whose default driver, read from the
# home folder, is its null output; every message logged.
mkdir -p "$work/conf/modules" "$work/log" "$work/home"
cat >"$work/conf/speechd.conf" <<'EOF'
LogLevel 5
AudioOutputMethod "libao"
AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"
DefaultModule espeak-ng
EOF
touch "$work/conf/modules/espeak-ng.conf"
echo 'default_driver=null' >"$work/home/.libao"
HOME=$work/home XDG_RUNTIME_DIR=$work speech-dispatcher --run-single --log-level 5 \
  --log-dir "$work/log" --config-dir "$work/conf" --communication-method unix_socket \
  --socket-path "$work/speechd.sock" --timeout 0 --pid-file "$work/speechd.pid" \
  >"$work/server.out" 2>&1 &
server=$!
for _ in $(seq 100); do [ -S "$work/speechd.sock" ] && break; sleep 0.1; done
[ -S "$work/speechd.sock" ] || fail "the speech server did not start: $(tail -3 "$work/server.out")"
export SPEECHD_ADDRESS="unix_socket:$work/speechd.sock"

# What the server was given to say, one announcement a line, in order.
received() {
  sed -n 's/.*Queueing message |\(.*\)| with priority .*/\1/p' "$work/log/speech-dispatcher.log"
}
# Checks what the server received from one run (after the given number of announcements from
# earlier ones): the expected announcements in order, some perhaps left out, ending with the last.
# Called once the game has exited, with no wait: the game hands its last words to the server
# before it exits, and the server logs each message before it answers.
check_heard() {
  local run=$1 before=$2
  received | tail -n +"$((before + 1))" >"$work/$run.received"
  awk 'NR == FNR { heard[++n] = $0; next } i < n && $0 == heard[i + 1] { ++i } END { exit i != n }' \
    "$work/$run.received" "$work/expected" ||
    fail "$run: the server heard announcements out of order or unexpected: $(head -10 "$work/$run.received")"
  [ "$(tail -n 1 "$work/$run.received")" = "$last" ] ||
    fail "$run: the game exited before the server received its last announcement; the last it got: $(tail -n 1 "$work/$run.received")"
}
heard_so_far() { received | grep -c '' || true; }

# A game the player wins, with a key that names no column and F1 on the way.
moves=772117854151226
cat >"$work/expected" <<'EOF'
Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.
In this game you are trying to join four checkers... Press any key to continue.
to make a straight line. Press any key to continue.
Press any key to continue.
Do you want to go first? Yes or no.
Press 1 to 8.
Column 1: empty. Column 2: empty. Column 3: empty. Column 4: empty. Column 5: empty. Column 6: empty. Column 7: empty. Column 8: empty.
You play column 7.
Computer picks column 7.
You play column 7.
Computer picks column 8.
You play column 2.
Computer picks column 8.
You play column 1.
Computer picks column 3.
You play column 1.
Computer picks column 1.
You play column 7.
Computer picks column 8.
You play column 8.
Computer picks column 7.
You play column 5.
Computer picks column 8.
You play column 4.
Computer picks column 7.
You play column 1.
Computer picks column 8.
You play column 5.
Computer picks column 5.
You play column 1.
Computer picks column 4.
You play column 2.
Computer picks column 2.
You play column 2.
Computer picks column 4.
You play column 6.
You win! Play again? Yes or no.
EOF
last=$(tail -n 1 "$work/expected")

"$game" --headless --speak --keys "abcdy9{F1}${moves}n" --trace >"$work/spoken.trace" \
  2>"$work/spoken.err" || fail "the headless game with --speak exited $?"
[ -s "$work/spoken.err" ] && fail "the game wrote on stderr: $(cat "$work/spoken.err")"
check_heard headless 0
pass "headless: the server received $(grep -c '' "$work/headless.received") of the game's announcements in order, the last too"
grep -q 'Got audio' "$work/log/speech-dispatcher.log" || fail "espeak-ng produced no audio"
pass "espeak-ng spoke them into libao's null output"

# The same game in text mode, on the wall clock, keys from a pipe (F1 as a terminal sends it).
before=$(heard_so_far)
printf 'abcdy9\033OP%sn' "$moves" | "$game" --text --mute --speak >/dev/null 2>"$work/text.err" ||
  fail "the text game with --speak exited $?"
check_heard text "$before"
pass "text mode: $(grep -c '' "$work/text.received") of the announcements in order, the last too"

# The same game in the terminal front end, in a real terminal (tmux), every key typed ahead.
before=$(heard_so_far)
# The pane tells this script on a tmux channel when the game has exited.
tm new-session -d -x 80 -y 25 "env LC_ALL=C.UTF-8 SPEECHD_ADDRESS=$SPEECHD_ADDRESS \
  $game --terminal --mute --speak; tmux -S $work/tmux.socket wait-for -S game-exited; sleep 600"
sleep 1
tm send-keys abcdy9 F1 "${moves}n"
timeout 60 tmux -S "$work/tmux.socket" wait-for game-exited ||
  fail "terminal: the game had not exited 60 s after its last key"
check_heard terminal "$before"
pass "terminal: $(grep -c '' "$work/terminal.received") of the announcements in order, the last too"

# The same game in a window under an Xvfb of its own, every key typed ahead: the game runs on a
# thread of its own there, and the announcer with it. (A subshell, so that the window's set-up
# and clean-up stay apart from the speech server's.)
before=$(heard_so_far)
(
  zeltivor=$game
  screen_size=1280x1024
  source "$(dirname "$0")/window-session.sh"
  start_window --mute --speak
  # shellcheck disable=SC2046 # one key name for each move
  xdotool key --delay 50 a b c d y 9 F1 $(echo "$moves" | sed 's/./& /g') n ||
    fail "xdotool could not type"
  expect_exit 60 0 "the last key"
) || fail "the window with --speak failed"
check_heard window "$before"
pass "window: $(grep -c '' "$work/window.received") of the announcements in order, the last too"

# Speech changes nothing in the game.
"$game" --headless --keys "abcdy9{F1}${moves}n" --trace >"$work/silent.trace"
cmp -s "$work/spoken.trace" "$work/silent.trace" || fail "the trace with --speak differs"
pass "the game's trace is the same with and without --speak"

# No speech service: one line, and the game plays on silently. The address, from the
# environment, holds an escape sequence that the line must not pass to the terminal. (Under
# LeakSanitizer, what libspeechd keeps of the failed connection is not ours to free.)
suppressions="$(cd "$(dirname "$0")/../.." && pwd)/tests/platform/speech/libspeechd-leaks.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions:print_suppressions=0:fast_unwind_on_malloc=0" \
  SPEECHD_ADDRESS="unix_socket:$work/nobody"$'\e]0;title\a'".sock" "$game" --headless --speak \
  --keys "abcdy9{F1}${moves}n" --trace >"$work/unheard.trace" 2>"$work/unheard.err" ||
  fail "without a speech service the game exited $?"
[ "$(grep -c '' "$work/unheard.err")" -eq 1 ] && grep -q 'no speech service' "$work/unheard.err" ||
  fail "without a speech service, wanted one line: $(cat "$work/unheard.err")"
! LC_ALL=C grep -q '[[:cntrl:]]' "$work/unheard.err" && grep -qF '\x1b]0;title\x07' "$work/unheard.err" ||
  fail "the service's address reached the terminal unescaped: $(od -c "$work/unheard.err" | head -3)"
cmp -s "$work/unheard.trace" "$work/silent.trace" || fail "without a speech service the trace differs"
pass "no speech service: one line on stderr ($(cat "$work/unheard.err")), the game unchanged"
echo "speech end-to-end: all passed"
