#!/usr/bin/env bash
# Plays zeltivor --text as a screen-reader user would: in a real terminal (tmux), typing keys
# and reading the lines back, a whole game to the result, with F1 and an arrow sent by the
# terminal itself; then the same game through a pipe, as a script would. Checks that the output
# is plain lines (no cursor movement, no colours), that the run ends when the input does, and
# that the terminal is given back as it was, Ctrl+C included.
#
# Usage: text-e2e.sh PATH/TO/zeltivor
set -euo pipefail

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
export LC_ALL=C.UTF-8
work=$(mktemp -d)
session=""
readonly TIMEOUT_SECONDS=60

# shellcheck source=tests/e2e/terminal-session.sh
source "$(dirname "$0")/terminal-session.sh"

fail() {
  echo "FAIL [$session]: $*" >&2
  echo "--- the output so far:" >&2
  tail -n 30 "$work/$session.out" >&2 2>/dev/null || true
  exit 1
}
pass() { echo "ok   [$session] $*"; }

# The game's lines go to a file through `tee`, so that all of them can be read back however
# far the pane has scrolled; the terminal is still the game's standard input. Ctrl+C is the
# game's alone to answer: `tee` ignores it and ends when the game's output does.
start_game() {
  session=$1
  shift
  cat >"$work/$session.sh" <<EOF
before=\$(stty -g)
"$game" --text --mute $* | (trap '' INT; exec tee "$work/$session.out")
code=\${PIPESTATUS[0]}
after=\$(stty -g)
[ "\$before" = "\$after" ] && modes=same || modes=changed
printf 'AFTER exit=%s modes=%s\n' "\$code" "\$modes" >"$work/$session.after"
exec sleep 600
EOF
  tm new-session -d -s "$session" -x 80 -y 25 "bash $work/$session.sh"
}

lines_told() { grep -c '' "$work/$session.out" 2>/dev/null || true; }

# Waits until the output has a line matching the pattern after its first `from` lines.
wait_for_line() {
  local pattern=$1 from=$2 deadline=$((SECONDS + TIMEOUT_SECONDS))
  until tail -n +"$((from + 1))" "$work/$session.out" 2>/dev/null | grep -qE -- "$pattern"; do
    [ $SECONDS -lt $deadline ] || fail "no line /$pattern/ after line $from"
    sleep 0.05
  done
}

# Types one key and waits for the line it brings.
type_key() {
  local key=$1 pattern=$2 from
  from=$(lines_told)
  tm send-keys -t "$session" "$key"
  wait_for_line "$pattern" "$from"
}

check_given_back() {
  local expected=$1 deadline=$((SECONDS + TIMEOUT_SECONDS))
  until [ -s "$work/$session.after" ]; do
    [ $SECONDS -lt $deadline ] || fail "the game did not end"
    sleep 0.1
  done
  [ "$(cat "$work/$session.after")" = "AFTER exit=$expected modes=same" ] ||
    fail "expected exit $expected with the terminal's modes as before: $(cat "$work/$session.after")"
  pass "exit $expected, the terminal's modes as before"
}

check_plain_lines() {
  LC_ALL=C grep -q $'[\x01-\x09\x0b-\x1f\x7f]' "$1" && fail "control characters in the output"
  pass "plain lines only: no escape sequences, no carriage returns"
}

# A whole game the player wins: the computer's replies follow from the keys alone.
moves=772117854151226
legend='^Zeltivor in text mode\. X is yours, O the computer.s\.'

start_game game
wait_for_line '^Zeltivor\. A game of skill, by Dorv Kestlim\. Press any key to continue\.$' 0
for key in a b c; do type_key "$key" '^.*Press any key to continue\.$'; done
type_key d '^Do you want to go first\? Yes or no\.$'
# The player's turn is told once, with its keys, not the column labels. F1 tells the board,
# an arrow and 9 name no column; each brings one line and nothing else.
type_key y '^Your turn\. Press 1 to 8 to play a column, F1 to hear the board\.$'
for key in F1 Up 9; do
  [ "$key" = F1 ] && pattern='^The board is empty\.$' || pattern='^Press 1 to 8\.$'
  from=$(lines_told)
  type_key "$key" "$pattern"
  sleep 0.3
  [ "$(tail -n +"$((from + 1))" "$work/$session.out" | grep -c '')" -eq 1 ] ||
    fail "$key brought more than one line"
done
pass "the legend, the title pages, the question, F1 and keys that name no column, in words"
for ((i = 0; i < ${#moves} - 1; i++)); do
  type_key "${moves:i:1}" '^You play column [1-8]\. Computer picks column [1-8]\.$'
done
type_key "${moves: -1}" '^You play column 6\. You win! Play again\? Yes or no\.$'
[ "$(grep -cE "$legend" "$work/game.out")" -eq 1 ] && head -n 1 "$work/game.out" | grep -qE "$legend" ||
  fail "the legend is not told once, first"
grep -qx 'Row 1: 1 X, 2 X, 3 O, 4 X, 5 X, 6 X, 7 X, 8 O\.' "$work/game.out" ||
  fail "the last bottom row is not told as the game left it"
grep -qE '[1-8]   [1-8]|[.XO] [.XO] [.XO]|Y O U' "$work/game.out" &&
  fail "column labels, letter rows or spelled-out results told"
pass "a whole game in $(lines_told) lines: the moves, the board when it changed, the result and the question"
tm send-keys -t "$session" n
check_given_back 0
check_plain_lines "$work/game.out"

# The same game through a pipe gives the same lines; F1 and Up as a terminal sends them.
session=pipe
printf 'abcdy\033OP\033[A9%sn' "$moves" |
  "$game" --text --mute --record "$work/pipe-games.txt" >"$work/pipe.out" ||
  fail "exit $? through a pipe"
diff "$work/game.out" "$work/pipe.out" >"$work/pipe.diff" ||
  fail "the pipe's lines differ from the terminal's: $(head -5 "$work/pipe.diff")"
check_plain_lines "$work/pipe.out"
pass "through a pipe, the same lines as in the terminal"
"$game" --headless --keys "abcdy${moves}n" --record "$work/headless-games.txt" >/dev/null
cmp -s "$work/pipe-games.txt" "$work/headless-games.txt" ||
  fail "text mode recorded the game otherwise than headless: $(cat "$work/pipe-games.txt")"
pass "--record in text mode writes the record a headless run writes"

# Input that ends early ends the run at the next key wait, with exit 0.
session=short
printf 'ab' | timeout 20 "$game" --text --mute >"$work/short.out" || fail "exit $? for input cut short"
[ "$(tail -n 1 "$work/short.out")" = "to make a straight line. Press any key to continue." ] ||
  fail "did not stop at the third page"
[ "$(grep -c 'Press any key' "$work/short.out")" -eq 3 ] || fail "not three title pages told"
pass "input cut short ends the run at the next key wait"

# Input faster than the game is read as the game takes it: `yes y` (no column) goes on without
# end in little memory, and SIGTERM still ends it at once; `yes 4` plays to PLAY AGAIN? and
# ends there. Reading all that is ready would take over 100 MB a second and never see SIGTERM
# (so the run without end comes first, and stops the script should it grow).
readonly MOST_RESIDENT_KB=150000
peak_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status"; }
session=yes-y
# AddressSanitizer's own holding of freed memory (256 MB) is not the game's.
yes y | ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1 "$game" --text --mute >/dev/null &
pid=$!
sleep 3
peak=$(peak_kb "$pid")
kill -TERM "$pid"
deadline=$((SECONDS + 5))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || { kill -KILL "$pid"; fail "SIGTERM did not end the run"; }
  sleep 0.05
done
code=0
wait "$pid" || code=$?
[ "$code" -eq 143 ] || fail "exit $code after SIGTERM, wanted 143"
[ "$peak" -le $MOST_RESIDENT_KB ] || fail "$peak kB resident after 3 s of yes, more than $MOST_RESIDENT_KB"
pass "an endless pipe of keys: $peak kB at most, SIGTERM ends it with 143"
session=yes-4
{ yes 4 || true; } | timeout -s KILL 30 "$game" --text --mute >"$work/yes-4.out" || fail "exit $? for yes 4"
grep -q 'Play again? Yes or no\.$' "$work/yes-4.out" || fail "yes 4 did not play to the end of a game"
pass "an endless pipe of 4s plays a game to its end and exits 0"

# A recorded game played back in the terminal at its watchable pace tells the same lines as the
# game typed the way the replay types it, and ends by itself.
session=replay
"$game" --headless --keys "abcdy${moves}n" --record "$work/games.txt" >/dev/null
printf '    y%sn' "$moves" | "$game" --text --mute >"$work/typed.out"
start_game replay --replay "$work/games.txt"
check_given_back 0
diff "$work/typed.out" "$work/replay.out" >"$work/replay.diff" ||
  fail "the replay's lines differ from the typed game's: $(head -5 "$work/replay.diff")"
pass "a replay in the terminal tells the game's lines and ends by itself"
timeout 120 "$game" --text --mute --replay "$work/games.txt" </dev/null >"$work/replay-piped.out" ||
  fail "a replay with no input exited $?"
cmp -s "$work/typed.out" "$work/replay-piped.out" || fail "a replay with no input told other lines"
pass "a replay needs no input: it plays to its end with standard input at its end"

# Suspended with Ctrl+Z and brought back with fg in an interactive shell, which takes the
# terminal back in its own modes meanwhile: the game sets its own again, and single keys
# without Enter reach it; Ctrl+Q then quits with status 0.
session=suspend
tm new-session -d -s "$session" -x 80 -y 25 "env HISTFILE=/dev/null PS1='$ ' bash --norc --noprofile -i"
pane_tty=$(tm display-message -p -t "$session" '#{pane_tty}')
# One job, so that the shell does not go on to the report when the game is stopped.
cat >"$work/suspend.sh" <<EOF
bash -c 'echo \$\$ >"$work/suspend.pid"; exec "$game" --text --mute' >"$work/suspend.out"
echo "AFTER exit=\$?" >"$work/suspend.after"
EOF
tm send-keys -t "$session" -l "bash $work/suspend.sh"
tm send-keys -t "$session" Enter
wait_for_line 'Press any key to continue' 0
pid=$(cat "$work/suspend.pid")
# The modes of the pane's terminal: one by one and unechoed (-icanon -echo), or not.
keys_one_by_one() { stty -F "$pane_tty" -a | tr ' ' '\n' | grep -qx -- -icanon; }
# Waits until the game's process state (ps) is one of the given letters: T stopped, S or R on.
wait_for_process_state() {
  local wanted=$1 deadline=$((SECONDS + TIMEOUT_SECONDS))
  until ps -o stat= -p "$pid" | grep -q "^[$wanted]"; do
    [ $SECONDS -lt $deadline ] || fail "the game's state never became one of $wanted"
    sleep 0.05
  done
}
keys_one_by_one || fail "the game does not take its keys one by one"
tm send-keys -t "$session" C-z
wait_for_process_state T
tm send-keys -t "$session" -l fg
tm send-keys -t "$session" Enter
# Once it runs again the shell has set its own modes (its prompt's are one by one too).
wait_for_process_state SR
deadline=$((SECONDS + TIMEOUT_SECONDS))
until keys_one_by_one; do
  [ $SECONDS -lt $deadline ] || fail "after fg the terminal stayed line by line: $(stty -F "$pane_tty")"
  sleep 0.05
done
stty -F "$pane_tty" -a | tr ' ' '\n' | grep -qx -- -echo || fail "after fg the keys are echoed"
for key in a b c; do type_key "$key" '^.*Press any key to continue\.$'; done
type_key d '^Do you want to go first\? Yes or no\.$'
pass "after Ctrl+Z and fg single keys reach the game, unechoed"
tm send-keys -t "$session" C-q
deadline=$((SECONDS + TIMEOUT_SECONDS))
until [ -s "$work/suspend.after" ]; do
  [ $SECONDS -lt $deadline ] || fail "Ctrl+Q did not end the game"
  sleep 0.1
done
[ "$(cat "$work/suspend.after")" = "AFTER exit=0" ] || fail "Ctrl+Q: $(cat "$work/suspend.after")"
pass "Ctrl+Q quits with status 0"

# Ctrl+C gives the terminal back.
start_game interrupt
wait_for_line 'Press any key to continue' 0
tm send-keys -t "$session" C-c
check_given_back 130
echo "text mode end-to-end: all passed"
