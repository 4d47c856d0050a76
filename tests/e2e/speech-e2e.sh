#!/usr/bin/env bash
# Plays with --speak against a real speech-dispatcher server that this script starts on a
# private socket, with its espeak-ng module speaking into a private PulseAudio server's null
# sink, so that speech takes as long as it would on a loudspeaker. Between the game and the
# server stands tests/e2e/speech-events-proxy.py, which asks the server for the events of the
# game's connection (BEGIN, END, CANCEL) and writes them down with their times.
#
# In the terminal front end under tmux the game is played as a blind player would: each key
# typed once the announcement before it was heard to its end, then one key typed while a move
# is being said, then keys typed as soon as what the key before brought has reached the server.
# Every announcement is the one expected, in order; none is cancelled unless a key was typed
# after it reached the server; the player's move and the computer's reply are one announcement
# that lasts as long as espeak-ng takes to say the same text alone.
#
# Headless on virtual time, through --text and in a window under Xvfb, the keys are typed
# ahead: each key stops what the one before brought, so the server receives an in-order
# selection of the game's announcements. Also: without a speech service the game says so in one
# line and plays on silently, its trace unchanged.
#
# Usage: speech-e2e.sh PATH/TO/zeltivor
set -euo pipefail

[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
for needed in speech-dispatcher /usr/lib/speech-dispatcher-modules/sd_espeak-ng pulseaudio pactl \
  spd-say tmux python3; do
  command -v "$needed" >/dev/null || {
    echo "FAIL: $needed is missing (scripts/install-deps.sh installs it)" >&2
    exit 1
  }
done
source "$here/service-session.sh"

# The speech server (in `server`) first, then the proxies and the sound server.
helpers=()
end_helpers() {
  stop_server || true
  for pid in "${helpers[@]}"; do kill "$pid" 2>/dev/null && wait "$pid" 2>/dev/null || true; done
  cleanup
}
trap end_helpers EXIT

export HOME=$work/home PULSE_RUNTIME_PATH=$work/pulse PULSE_STATE_PATH=$work/pulse
export PULSE_SERVER=unix:$work/pulse/native
mkdir -p "$work/conf/modules" "$work/log" "$work/home" "$work/pulse"
pulseaudio -n --daemonize=no --exit-idle-time=-1 --disable-shm=yes -L module-null-sink \
  -L "module-native-protocol-unix socket=$work/pulse/native auth-anonymous=1" \
  >"$work/pulse.log" 2>&1 &
helpers+=($!)
for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
pactl info >/dev/null 2>&1 || fail "PulseAudio did not start: $(tail -3 "$work/pulse.log")"

# The speech server's own configuration: espeak-ng into PulseAudio; every message logged.
printf '%s\n' 'LogLevel 5' 'AudioOutputMethod "pulse"' \
  'AddModule "espeak-ng" "sd_espeak-ng" "espeak-ng.conf"' 'DefaultModule espeak-ng' \
  >"$work/conf/speechd.conf"
touch "$work/conf/modules/espeak-ng.conf"
XDG_RUNTIME_DIR=$work speech-dispatcher --run-single --log-level 5 \
  --log-dir "$work/log" --config-dir "$work/conf" --communication-method unix_socket \
  --socket-path "$work/speechd.sock" --timeout 0 --pid-file "$work/speechd.pid" \
  >"$work/server.out" 2>&1 &
server=$!
for _ in $(seq 100); do [ -S "$work/speechd.sock" ] && break; sleep 0.1; done
[ -S "$work/speechd.sock" ] || fail "the speech server did not start: $(tail -3 "$work/server.out")"

# One proxy for the game, one for the texts this script says alone to compare with.
start_proxy() {
  touch "$work/$1.events"
  python3 "$here/speech-events-proxy.py" "$work/$1.sock" "$work/speechd.sock" "$work/$1.events" 600 &
  helpers+=($!)
  for _ in $(seq 100); do [ -S "$work/$1.sock" ] && return 0; sleep 0.1; done
  fail "the $1 proxy did not start"
}
start_proxy game
start_proxy alone
export SPEECHD_ADDRESS="unix_socket:$work/game.sock"
events=$work/game.events

# What the server was given to say by the game, one announcement a line, in order.
received() { sed -n 's/^[0-9.]* said [0-9]* //p' "$events"; }
heard_so_far() { received | grep -c '' || true; }
# Checks what the server received from one run (after the given number of announcements from
# earlier ones): the expected announcements in order, some perhaps left out, and with `last`,
# ending with the game's last, which no key came after. Called once the game has exited, with no
# wait: the game hands its words to the server before it exits.
check_heard() {
  local run=$1 before=$2 ends=${3:-}
  received | tail -n +"$((before + 1))" >"$work/$run.received"
  [ -s "$work/$run.received" ] || fail "$run: the server received nothing"
  awk 'NR == FNR { heard[++n] = $0; next } i < n && $0 == heard[i + 1] { ++i } END { exit i != n }' \
    "$work/$run.received" "$work/expected" ||
    fail "$run: the server heard announcements out of order or unexpected: $(head -10 "$work/$run.received")"
  [ -z "$ends" ] || [ "$(tail -n 1 "$work/$run.received")" = "$(tail -n 1 "$work/expected")" ] ||
    fail "$run: the game exited before the server received its last announcement; the last it got: $(tail -n 1 "$work/$run.received")"
}

# A game the player wins, with a key that names no column and F1 on the way.
moves=772117854151226
cat >"$work/expected" <<'EOF'
Zeltivor. A game of skill, by Dorv Kestlim. Press any key to continue.
In this game you are trying to join four checkers... Press any key to continue.
to make a straight line. Press any key to continue.
Press any key to continue.
Do you want to go first? Yes or no.
Your turn. Press 1 to 8 to play a column, F1 to hear the board.
Press 1 to 8.
The board is empty.
You play column 7. Computer picks column 7.
You play column 7. Computer picks column 8.
You play column 2. Computer picks column 8.
You play column 1. Computer picks column 3.
You play column 1. Computer picks column 1.
You play column 7. Computer picks column 8.
You play column 8. Computer picks column 7.
You play column 5. Computer picks column 8.
You play column 4. Computer picks column 7.
You play column 1. Computer picks column 8.
You play column 5. Computer picks column 5.
You play column 1. Computer picks column 4.
You play column 2. Computer picks column 2.
You play column 2. Computer picks column 4.
You play column 6. You win! Play again? Yes or no.
EOF

# --- The terminal, played by ear -------------------------------------------------------------
# Waits, for at most 30 s, until the game's events hold a line matching the pattern.
wait_for_event() {
  local pattern=$1 what=$2 deadline=$((SECONDS + 30))
  until grep -qE "$pattern" "$events"; do
    [ $SECONDS -lt $deadline ] || fail "terminal: no $what after 30 s; the last events: $(tail -3 "$events")"
    sleep 0.05
  done
}
# Waits, for at most 30 s, until the server has the game's Nth announcement; prints its id.
announcement_id() {
  local deadline=$((SECONDS + 30))
  until [ "$(heard_so_far)" -ge "$1" ]; do
    [ $SECONDS -lt $deadline ] || fail "terminal: announcement $1 not received after 30 s"
    sleep 0.05
  done
  awk -v n="$1" '$2 == "said" && ++seen == n { print $3; exit }' "$events"
}
# The text of message ID in a file of events.
said_text() {
  awk -v id="$2" '$2 == "said" && $3 == id { sub(/^[^ ]* [^ ]* [^ ]* /, ""); print; exit }' "$1"
}
# Types one key into the pane, noting when.
type_key() {
  echo "$(date +%s.%3N) key $1" >>"$work/keys"
  tm send-keys "$1"
}
# Waits for the Nth announcement to be said to its end, and fails if it was cancelled.
heard_whole() {
  local id
  id=$(announcement_id "$1")
  wait_for_event "^[0-9.]* (end|cancelled) $id\$" "end of announcement $1"
  grep -qE "^[0-9.]* cancelled $id\$" "$events" &&
    fail "terminal: announcement $1 ($(received | sed -n "${1}p")) was cancelled with no key after it"
  echo "$id"
}
# How long the server took to say message ID, from its events in FILE.
said_for() {
  awk -v id="$2" '$3 == id && $2 == "begin" { begin = $1 } $3 == id && $2 == "end" { end = $1 }
    END { if (begin == "" || end == "") exit 1; printf "%.3f\n", end - begin }' "$1"
}
# How long the server takes to say TEXT alone, for another client.
said_alone_for() {
  SPEECHD_ADDRESS="unix_socket:$work/alone.sock" timeout 30 spd-say -w "$1" ||
    fail "spd-say could not say \"$1\""
  said_for "$work/alone.events" "$(awk '$2 == "said" { id = $3 } END { print id }' "$work/alone.events")"
}
# Whether two lengths in seconds agree within a tenth and 0.15 s (the server's own start-up of
# each message).
about_as_long() {
  awk -v took="$1" -v alone="$2" 'BEGIN { d = took - alone; if (d < 0) d = -d; exit d > 0.15 + alone / 10 }'
}
# Compares the time the game's announcement took with the same text said alone, and with its
# two sentences said alone one after the other.
check_length() {
  local id=$1 text=$2 took alone first second both
  took=$(said_for "$events" "$id") || fail "terminal: no begin and end for \"$text\""
  alone=$(said_alone_for "$text")
  about_as_long "$took" "$alone" || fail "terminal: \"$text\" was said for $took s, but takes $alone s alone"
  first=$(said_alone_for "${text%%. *}.")
  second=$(said_alone_for "${text#*. }")
  both=$(awk -v a="$first" -v b="$second" 'BEGIN { printf "%.3f\n", a + b }')
  about_as_long "$took" "$both" ||
    fail "terminal: \"$text\" was said for $took s, but its sentences alone take $first + $second s"
  echo "$took s; alone $alone s, its sentences $first + $second s"
}

tm new-session -d -x 80 -y 25 "env LC_ALL=C.UTF-8 SPEECHD_ADDRESS=$SPEECHD_ADDRESS \
  $game --terminal --mute --speak; tmux -S $work/tmux.socket wait-for -S game-exited; sleep 600"
heard_whole 1 >/dev/null
told=1
# Each key once what the key before brought was heard to its end.
for key in a b c d y 9 F1 "${moves:0:1}"; do
  type_key "$key"
  told=$((told + 1))
  heard_whole "$told" >/dev/null
done
first_move=$(awk '$2 == "said" { id = $3 } END { print id }' "$events")
pass "terminal: the first $told announcements heard to their ends, none cancelled"

# A key while a move is being said stops it; the next move is heard whole.
type_key "${moves:1:1}"
told=$((told + 1))
cut=$(announcement_id "$told")
wait_for_event "^[0-9.]* begin $cut\$" "begin of announcement $told"
type_key "${moves:2:1}"
told=$((told + 1))
wait_for_event "^[0-9.]* cancelled $cut\$" "cancel of announcement $((told - 1)) by the key typed while it was said"
next_move=$(heard_whole "$told")
pass "terminal: a key typed while a move was said stopped it, the next was heard whole"

# The rest typed as fast as the game's answers reach the server, the last heard whole.
for ((i = 3; i < ${#moves}; i++)); do
  type_key "${moves:i:1}"
  told=$((told + 1))
  announcement_id "$told" >/dev/null
done
heard_whole "$told" >/dev/null
type_key n
timeout 60 tmux -S "$work/tmux.socket" wait-for game-exited ||
  fail "terminal: the game had not exited 60 s after its last key"
received >"$work/terminal.received"
diff "$work/expected" "$work/terminal.received" >"$work/terminal.diff" ||
  fail "terminal: the announcements differ from those expected: $(head -10 "$work/terminal.diff")"
# No announcement is cancelled unless a key was typed after the server had it.
sort -n "$events" "$work/keys" | awk '
  $2 == "said" { said[$3] = $1; keyed[$3] = 0 }
  $2 == "key" { for (id in said) keyed[id] = 1 }
  $2 == "cancelled" && !keyed[$3] { print $3; bad = 1 }
  END { exit bad }' >"$work/uncalled-cancels" ||
  fail "terminal: cancelled with no key after them: $(cat "$work/uncalled-cancels")"
pass "terminal: all $(grep -c '' "$work/terminal.received") announcements in order; only those a key came after were cancelled ($(grep -c ' cancelled ' "$events"))"

# A move and the computer's reply, said as one, take as long as the same text said alone.
for id in "$first_move" "$next_move"; do
  text=$(said_text "$events" "$id")
  pass "terminal: \"$text\" said whole in $(check_length "$id" "$text")"
done

# --- Keys typed ahead ------------------------------------------------------------------------
# Headless and in text mode the run ends at "Play again?", with no key after it: that last
# announcement reaches the server however many the keys before it stopped.
before=$(heard_so_far)
"$game" --headless --speak --keys "abcdy9{F1}${moves}" --trace >"$work/spoken.trace" \
  2>"$work/spoken.err" || fail "the headless game with --speak exited $?"
[ -s "$work/spoken.err" ] && fail "the game wrote on stderr: $(cat "$work/spoken.err")"
check_heard headless "$before" last
pass "headless: the server received $(grep -c '' "$work/headless.received") of the game's announcements in order, the last too"

# The same game in text mode, on the wall clock, keys from a pipe (F1 as a terminal sends it).
before=$(heard_so_far)
printf 'abcdy9\033OP%s' "$moves" | "$game" --text --mute --speak >/dev/null 2>"$work/text.err" ||
  fail "the text game with --speak exited $?"
check_heard text "$before" last
pass "text mode: $(grep -c '' "$work/text.received") of the announcements in order, the last too"

# The same game in a window under an Xvfb of its own, every key typed ahead: the game runs on a
# thread of its own there, and the announcer with it. (A subshell, so that the window's set-up
# and clean-up stay apart from the speech server's.)
before=$(heard_so_far)
(
  zeltivor=$game
  screen_size=1280x1024
  source "$here/window-session.sh"
  start_window --mute --speak
  # shellcheck disable=SC2046 # one key name for each move
  xdotool key --delay 50 a b c d y 9 F1 $(echo "$moves" | sed 's/./& /g') n ||
    fail "xdotool could not type"
  expect_exit 60 0 "the last key"
) || fail "the window with --speak failed"
check_heard window "$before"
pass "window: $(grep -c '' "$work/window.received") of the announcements in order"

# Speech changes nothing in the game.
"$game" --headless --keys "abcdy9{F1}${moves}" --trace >"$work/silent.trace"
cmp -s "$work/spoken.trace" "$work/silent.trace" || fail "the trace with --speak differs"
pass "the game's trace is the same with and without --speak"

# No speech service: one line, and the game plays on silently. The address, from the
# environment, holds an escape sequence that the line must not pass to the terminal. (Under
# LeakSanitizer, what libspeechd keeps of the failed connection is not ours to free.)
suppressions="$(cd "$here/../.." && pwd)/tests/platform/speech/libspeechd-leaks.supp"
LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$suppressions:print_suppressions=0:fast_unwind_on_malloc=0" \
  SPEECHD_ADDRESS="unix_socket:$work/nobody"$'\e]0;title\a'".sock" "$game" --headless --speak \
  --keys "abcdy9{F1}${moves}" --trace >"$work/unheard.trace" 2>"$work/unheard.err" ||
  fail "without a speech service the game exited $?"
[ "$(grep -c '' "$work/unheard.err")" -eq 1 ] && grep -q 'no speech service' "$work/unheard.err" ||
  fail "without a speech service, wanted one line: $(cat "$work/unheard.err")"
! LC_ALL=C grep -q '[[:cntrl:]]' "$work/unheard.err" && grep -qF '\x1b]0;title\x07' "$work/unheard.err" ||
  fail "the service's address reached the terminal unescaped: $(od -c "$work/unheard.err" | head -3)"
cmp -s "$work/unheard.trace" "$work/silent.trace" || fail "without a speech service the trace differs"
pass "no speech service: one line on stderr ($(cat "$work/unheard.err")), the game unchanged"
echo "speech end-to-end: all passed"
