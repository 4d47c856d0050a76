#!/usr/bin/env bash
# Plays zeltivor in a real terminal (tmux) as a person would: types keys, reads the screen as
# text, plays a whole game to the result and "PLAY AGAIN?", answers N, and checks that the
# terminal is given back in its normal state. Also: Ctrl+C, SIGTERM, SIGHUP, a crash signal,
# and a terminal too small that is then enlarged.
#
# Usage: terminal-e2e.sh PATH/TO/zeltivor
set -euo pipefail

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
export LC_ALL=C.UTF-8
socket="zeltivor-e2e-$$"
work=$(mktemp -d)
session=""
readonly TIMEOUT_SECONDS=20

# shellcheck source=tests/e2e/terminal-session.sh
source "$(dirname "$0")/terminal-session.sh"

fail() {
  echo "FAIL [$session]: $*" >&2
  echo "--- the pane as it stands:" >&2
  tm capture-pane -p -t "$session" >&2 2>/dev/null || true
  exit 1
}
pass() { echo "ok   [$session] $*"; }

# Starts the game in a new session of the given size. A wrapper around it records the
# terminal's modes before and after and reports the exit code, then keeps the pane open.
start_game() {
  session=$1
  local columns=$2 rows=$3
  shift 3
  local environment="$*"
  cat >"$work/$session.sh" <<EOF
ulimit -c 0
before=\$(stty -g)
env $environment bash -c 'echo \$\$ >"$work/$session.pid"; exec "$game" --terminal --mute'
code=\$?
after=\$(stty -g)
[ "\$before" = "\$after" ] && modes=same || modes=changed
stty -a | tr ' ;' '\n\n' | grep -qx echo && echo_state=on || echo_state=off
printf 'AFTER exit=%s modes=%s echo=%s\n' "\$code" "\$modes" "\$echo_state"
exec sleep 600
EOF
  tm new-session -d -s "$session" -x "$columns" -y "$rows" "bash $work/$session.sh"
}

game_pid() {
  local waited=0
  while [ ! -s "$work/$session.pid" ]; do
    sleep 0.1
    waited=$((waited + 1))
    [ $waited -lt 50 ] || fail "the game never started"
  done
  cat "$work/$session.pid"
}

# A text row of the game's 40 x 25 grid as the terminal shows it at 80 x 25: the first of
# each pair of cells, block characters (the picture) read as blanks, trailing blanks dropped.
text_row() {
  tm capture-pane -p -t "$session" | sed -n "${1}p" | sed 's/\(.\)./\1/g' |
    sed 's/[▀▄█]/ /g; s/ *$//'
}

pane_has() { tm capture-pane -p -t "$session" | grep -qE -- "$1"; }

wait_for_row() {
  local row=$1 expected=$2 what=$3 deadline=$((SECONDS + TIMEOUT_SECONDS))
  until [ "$(text_row "$row")" = "$expected" ]; do
    [ $SECONDS -lt $deadline ] || fail "row $row never showed $what: '$expected'"
    sleep 0.05
  done
}

wait_for_pane() {
  local pattern=$1 what=$2 deadline=$((SECONDS + TIMEOUT_SECONDS))
  until pane_has "$pattern"; do
    [ $SECONDS -lt $deadline ] || fail "the pane never showed $what"
    sleep 0.05
  done
}

# Waits until the whole pane, colours included, has not changed for a while.
wait_until_still() {
  local previous="" current deadline=$((SECONDS + TIMEOUT_SECONDS))
  while :; do
    current=$(tm capture-pane -p -e -t "$session")
    [ "$current" = "$previous" ] && return 0
    [ $SECONDS -lt $deadline ] || fail "the picture never came to rest"
    previous=$current
    sleep 0.4
  done
}

# The game has ended and the wrapper reports how: exit code, modes, echo.
check_given_back() {
  local expected_exit=$1 deadline=$((SECONDS + TIMEOUT_SECONDS)) line
  until pane_has '^AFTER '; do
    [ $SECONDS -lt $deadline ] || fail "the game did not end"
    sleep 0.1
  done
  line=$(tm capture-pane -p -t "$session" | grep '^AFTER ')
  [ "$line" = "AFTER exit=$expected_exit modes=same echo=on" ] ||
    fail "expected exit $expected_exit with the terminal's modes as before, got: $line"
  local flags
  flags=$(tm display-message -p -t "$session" \
    'alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_cursor_flag}')
  [ "$flags" = "alternate=0 cursor=1 keypad=0" ] ||
    fail "the terminal was not given back: $flags (want alternate=0 cursor=1 keypad=0)"
  # Text written after the game has the terminal's own colours.
  tm capture-pane -p -e -t "$session" | grep 'AFTER ' | grep -q $'\e\\[[34]8;' &&
    fail "colours were left set after the game"
  pass "exit $expected_exit, modes and echo as before, normal screen, cursor shown, colours reset"
}

# Expectations come from the same game played headless: the keys typed, the computer's
# announcements and the result, which follow from the keys alone.
readonly TITLE_KEYS="{ESC}{F1}{UP}{ENTER}"
readonly HUMAN_MOVES="12345"
trace=$("$game" --headless --keys "${TITLE_KEYS}n${HUMAN_MOVES}N" --trace)
mapfile -t announcements < <(echo "$trace" | sed -n 's/^row 25 "\( *COMPUTER PICKS COLUMN  [1-8]\)"$/\1/p')
result=$(echo "$trace" | grep -E '^row 25 "( *Y O U  W I N !!!| *C O M P U T E R   W I N S !!!| *T I E  G A M E \.\.\.)"$' |
  sed 's/^row 25 "\(.*\)"$/\1/' || true)
[ -n "$result" ] || { echo "FAIL: the moves $HUMAN_MOVES no longer end the game headless; choose others" >&2; exit 1; }
echo "headless oracle: ${#announcements[@]} computer moves, result '$(echo "$result" | sed 's/^ *//')'"

readonly LABELS="     1   2   3   4   5   6   7   8"
readonly HIT_ANY_KEY="        HIT ANY KEY TO CONTINUE"

tm -f /dev/null new-session -d -s keeper -x 80 -y 25 "exec sleep 600"
tm set-option -g default-terminal tmux-256color

# --- A whole game.
start_game game 80 25
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
wait_for_pane 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' "the first title page as text"
pass "first title page and its prompt read as text"
tm send-keys -t "$session" Escape
wait_for_pane 'I.{7}N.{23}T.{7}H.{7}I.{7}S' "the second title page after a lone Escape"
pass "a lone Escape is a key"
tm send-keys -t "$session" F1
wait_for_pane 'T.{7}O.{23}M.{7}A.{7}K.{7}E' "the third title page after F1"
sleep 0.3
pane_has 'T.{7}O.{23}M.{7}A.{7}K.{7}E' || fail "F1 was taken for more than one key"
pass "F1 is one key"
tm send-keys -t "$session" Up
deadline=$((SECONDS + TIMEOUT_SECONDS))
while pane_has 'T.{7}O.{23}M.{7}A.{7}K.{7}E'; do
  [ $SECONDS -lt $deadline ] || fail "Up did not end the third page"
  sleep 0.05
done
sleep 0.3
pane_has 'T.{7}O.{23}M.{7}A.{7}K.{7}E' && fail "Up did not end the third page"
[ "$(text_row 25)" = "$HIT_ANY_KEY" ] || fail "Up was taken for more than one key"
tm send-keys -t "$session" Enter
wait_for_row 25 "     DO YOU WANT TO GO FIRST? (Y/N)" "the first-mover question"
pass "Up and Enter are keys; the first-mover question reads as text"

tm send-keys -t "$session" -l n
seen=0
moves=$HUMAN_MOVES
for ((turn = 0; turn < ${#announcements[@]}; turn++)); do
  # The computer's announcement stands while its checker falls.
  deadline=$((SECONDS + TIMEOUT_SECONDS))
  until [ "$(text_row 25)" = "${announcements[$turn]}" ]; do
    [ $SECONDS -lt $deadline ] || fail "never saw '${announcements[$turn]}'"
  done
  seen=$((seen + 1))
  [ -n "$moves" ] || break
  wait_for_row 25 "$LABELS" "the column labels of the human's turn"
  wait_until_still
  tm send-keys -t "$session" -l "${moves:0:1}"
  moves=${moves:1}
done
pass "read all $seen of the computer's announcements as text"
wait_for_row 25 "$result" "the result"
wait_for_row 1 "              PLAY AGAIN?" "the replay question"
pass "the result and PLAY AGAIN? read as text"
tm send-keys -t "$session" -l N
check_given_back 0

# --- Ctrl+C, SIGTERM and a crash signal, each while a title page waits.
for stop in "C-c 130" "TERM 143" "SEGV 139"; do
  read -r how code <<<"$stop"
  start_game "stop-$how" 80 25
  wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
  if [ "$how" = C-c ]; then
    tm send-keys -t "$session" C-c
  else
    kill "-$how" "$(game_pid)"
  fi
  check_given_back "$code"
done

# --- SIGHUP: the terminal goes away; the game must end, not hang.
start_game hangup 80 25
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
pid=$(game_pid)
tm kill-pane -t "$session"
deadline=$((SECONDS + TIMEOUT_SECONDS))
while kill -0 "$pid" 2>/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "the game kept running after its terminal hung up"
  sleep 0.1
done
pass "the game ends when its terminal hangs up"

# --- Too small, then enlarged; 24-bit colour where COLORTERM says so.
start_game small 70 20 COLORTERM=truecolor
wait_for_pane 'at least 80 x 25' "the message for a small terminal"
wait_for_pane 'This one is 70 x 20' "the size of the small terminal"
pass "a small terminal gets a clear message"
sleep 0.5
pane_has 'HIT ANY KEY' && fail "the game went on in a terminal too small for it"
tm resize-window -t "$session" -x 80 -y 25
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt after enlarging"
wait_for_pane 'Z.{7}E.{7}L.{7}T' "the title page after enlarging"
tm capture-pane -p -e -t "$session" | grep -q '38;2;170;85;0' ||
  fail "no 24-bit brown text although COLORTERM=truecolor"
pass "after enlarging the game is drawn and goes on, in 24-bit colour"
tm resize-window -t "$session" -x 60 -y 20
wait_for_pane 'This one is 60 x 20' "the message after shrinking again"
tm resize-window -t "$session" -x 160 -y 50
wait_for_pane 'H.{3}I.{3}T.{7}A.{3}N.{3}Y' "the prompt at twice the size"
pass "shrinking shows the message again; at 160 x 50 the picture is redrawn larger"
tm send-keys -t "$session" C-c
check_given_back 130

echo "terminal end-to-end: all checks passed"
