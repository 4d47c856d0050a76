#!/usr/bin/env bash
# Plays zeltivor in a real terminal (tmux) as a person would: types keys, reads the screen as
# text, plays a whole game to the result and "PLAY AGAIN?", answers N, and checks that the
# terminal is given back in its normal state. Also: every signal that ends the program, with
# and without output held by Ctrl+S, Ctrl+S as a key and Ctrl+Q quitting, SIGHUP, a terminal
# lost without one, terminal types without an alternate screen or with padding, a terminal too
# small that is then enlarged or very small, a stop before the first picture, keys the game
# lacks, a long paste, and F12 saving the picture.
#
# Usage: terminal-e2e.sh PATH/TO/zeltivor
set -euo pipefail

command -v tmux >/dev/null || { echo "FAIL: tmux is not installed (scripts/install-deps.sh test installs it)" >&2; exit 1; }
[ -x "${1:-}" ] || { echo "usage: $0 PATH/TO/zeltivor" >&2; exit 2; }
game=$(realpath "$1")
export LC_ALL=C.UTF-8
work=$(mktemp -d)
session=""
# A bound for what always comes, generous enough for a busy machine: reached only on failure.
readonly TIMEOUT_SECONDS=120
here=$(dirname "$0")

# shellcheck source=tests/e2e/terminal-session.sh
source "$here/terminal-session.sh"

fail() {
  echo "FAIL [$session]: $*" >&2
  echo "--- the pane as it stands:" >&2
  tm capture-pane -p -t "$session" >&2 2>/dev/null || true
  exit 1
}
pass() { echo "ok   [$session] $*"; }

# Starts the game in a new session of the given size, with --mute unless GAME_OPTIONS says
# otherwise. A wrapper around it records the
# terminal's modes before and after and reports the exit code, then keeps the pane open. What
# the game writes on standard error goes to $work/SESSION.err, every byte the pane is sent to
# $work/SESSION.stream: the wrapper starts the game once that record runs.
start_game() {
  session=$1
  local columns=$2 rows=$3
  shift 3
  local environment="$*"
  cat >"$work/$session.sh" <<EOF
until [ -e "$work/$session.recording" ]; do sleep 0.05; done
ulimit -c 0
before=\$(stty -g)
env $environment bash -c 'echo \$\$ >"$work/$session.pid"; exec "$game" --terminal ${GAME_OPTIONS---mute}' 2>"$work/$session.err"
code=\$?
after=\$(stty -g)
[ "\$before" = "\$after" ] && modes=same || modes=changed
stty -a | tr ' ;' '\n\n' | grep -qx echo && echo_state=on || echo_state=off
printf 'AFTER exit=%s modes=%s echo=%s\n' "\$code" "\$modes" "\$echo_state"
exec sleep 600
EOF
  tm new-session -d -s "$session" -x "$columns" -y "$rows" "bash $work/$session.sh"
  tm pipe-pane -t "$session" "cat >>'$work/$session.stream'"
  touch "$work/$session.recording"
}

game_pid() {
  local deadline=$((SECONDS + TIMEOUT_SECONDS))
  while [ ! -s "$work/$session.pid" ]; do
    [ $SECONDS -lt $deadline ] || fail "the game never started: no process id in $work/$session.pid"
    sleep 0.1
  done
  cat "$work/$session.pid"
}

# Rows of the game's 40 x 25 grid as the terminal shows them at 80 x 25: the first of each
# pair of cells, block characters (the picture) read as blanks, trailing blanks dropped.
as_text() { sed 's/\(.\)./\1/g' | sed 's/[▀▄█]/ /g; s/ *$//'; }
text_row() { tm capture-pane -p -t "$session" | sed -n "${1}p" | as_text; }
# Every text a row of an 80 x 25 session showed, frame by frame as the game wrote them, in turn.
row_history() {
  python3 "$here/terminal-rows.py" "$work/$session.stream" 80 25 "$1" | as_text | uniq
}
# The given lines are among those of the file (or standard input), in their order.
shown_in_order() {
  awk 'NR == FNR { wanted[++count] = $0; next } found < count && $0 == wanted[found + 1] { ++found }
    END { exit found < count }' <(printf '%s\n' "${@:2}") "$1"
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

# The pane, glyphs and colours, is what a full redraw of the same picture makes of it: a mark
# goes where a full redraw writes last, SIGCONT makes the game draw everything afresh (as after
# a suspension), and the redraw is complete once the mark is gone.
check_as_redrawn() {
  local shown redrawn tty deadline=$((SECONDS + TIMEOUT_SECONDS))
  shown=$(tm capture-pane -p -e -t "$session")
  tty=$(tm display-message -p -t "$session" '#{pane_tty}')
  printf '\e[25;79H#' >"$tty"
  until [ "$(mark_cell)" = "#" ]; do
    [ $SECONDS -lt $deadline ] || fail "the mark never reached the pane"
    sleep 0.05
  done
  kill -CONT "$(game_pid)"
  until [ "$(mark_cell)" != "#" ]; do
    [ $SECONDS -lt $deadline ] || fail "no full redraw after SIGCONT"
    sleep 0.05
  done
  redrawn=$(tm capture-pane -p -e -t "$session")
  [ "$shown" = "$redrawn" ] ||
    fail "$1: the pane differs from a full redraw of it: $(diff <(echo "$shown") <(echo "$redrawn") | cat -v | cut -c1-240 | head -4)"
}
# The character of row 25, column 79 (a character in the locale, not a byte).
mark_cell() {
  local line
  line=$(tm capture-pane -p -t "$session" | sed -n 25p)
  echo "${line:78:1}"
}

# The game has ended and the wrapper reports how: exit code, modes, echo.
check_given_back() {
  local expected_exit=$1 deadline=$((SECONDS + TIMEOUT_SECONDS)) line
  # Not at the start of its line: a terminal may have echoed the ^C that ended the game first.
  # Searched in the pane's history too: keys still arriving (a paste) are echoed after it.
  # Joined: the echo of a paste leaves the line wherever it ends, so the report may wrap.
  until tm capture-pane -p -J -S - -t "$session" | grep -q 'AFTER exit='; do
    [ $SECONDS -lt $deadline ] || fail "the game did not end"
    sleep 0.1
  done
  # Joined: in a narrow pane the line wraps.
  line=$(tm capture-pane -p -J -S - -t "$session" | grep -o 'AFTER exit=[^ ]* modes=[^ ]* echo=[a-z]*' || true)
  [ "$line" = "AFTER exit=$expected_exit modes=same echo=on" ] ||
    fail "expected exit $expected_exit with the terminal's modes as before, got: $line"
  local flags
  flags=$(tm display-message -p -t "$session" \
    'alternate=#{alternate_on} cursor=#{cursor_flag} keypad=#{keypad_flag} #{keypad_cursor_flag}')
  [ "$flags" = "alternate=0 cursor=1 keypad=0 0" ] ||
    fail "the terminal was not given back: $flags (want alternate=0 cursor=1 keypad=0 0)"
  # Text written after the game has the terminal's own colours.
  tm capture-pane -p -e -S - -t "$session" | grep 'AFTER ' | grep -q $'\e\\[[34]8;' &&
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
moves=$HUMAN_MOVES
for ((turn = 1; turn <= ${#announcements[@]}; turn++)); do
  # The computer's announcement stands only while its checker falls, a few frames that a busy
  # terminal may rightly skip: it is looked for in what the game wrote.
  deadline=$((SECONDS + TIMEOUT_SECONDS))
  until row_history 25 | shown_in_order - "${announcements[@]:0:turn}"; do
    [ $SECONDS -lt $deadline ] ||
      fail "the game never wrote '${announcements[turn - 1]}' on row 25 as its announcement $turn; it wrote: $(row_history 25 | tr '\n' '|')"
    sleep 0.1
  done
  [ -n "$moves" ] || break
  wait_for_row 25 "$LABELS" "the column labels of the human's turn"
  wait_until_still
  check_as_redrawn "before move $turn"
  tm send-keys -t "$session" -l "${moves:0:1}"
  moves=${moves:1}
done
wait_for_row 25 "$result" "the result"
wait_for_row 1 "              PLAY AGAIN?" "the replay question"
pass "the result and PLAY AGAIN? read as text"
wait_until_still
check_as_redrawn "at PLAY AGAIN?"
pass "at every key wait the pane, colours included, is what a full redraw shows"
tm send-keys -t "$session" -l N
check_given_back 0
# The whole of the game's record, once the wrapper's last line is in it.
deadline=$((SECONDS + TIMEOUT_SECONDS))
until grep -q 'AFTER exit=' "$work/$session.stream"; do
  [ $SECONDS -lt $deadline ] || fail "the pane's record never held the game's end"
  sleep 0.1
done
row_history 25 >"$work/$session.row-25"
shown_in_order "$work/$session.row-25" "${announcements[@]}" "$result" ||
  fail "row 25 did not show the ${#announcements[@]} announcements and then the result; it showed: $(tr '\n' '|' <"$work/$session.row-25")"
pass "the game wrote all ${#announcements[@]} of the computer's announcements and then the result as text"

# Standard error of the game holds exactly the given lines (a pattern a line), or is empty.
check_messages() {
  local file="$work/$session.err" count=$#
  [ "$(grep -c '' "$file")" -eq "$count" ] ||
    fail "wanted $count line(s) on standard error, got: $(cat "$file")"
  local line=0 pattern
  for pattern in "$@"; do
    line=$((line + 1))
    sed -n "${line}p" "$file" | grep -qE -- "$pattern" ||
      fail "line $line of standard error is not /$pattern/: $(cat "$file")"
  done
}

wait_until_gone() {
  local pid=$1 what=$2 deadline=$((SECONDS + TIMEOUT_SECONDS))
  while kill -0 "$pid" 2>/dev/null; do
    [ $SECONDS -lt $deadline ] || fail "the game kept running $what"
    sleep 0.1
  done
}

# --- Every way a signal ends the game, each while a title page waits: keys typed (C-...) or a
# signal sent; "held" first stops the terminal's output with Ctrl+S and lets it flow again only
# once the game has ended. The game takes Ctrl+S as a key, so the terminal's flow control is
# turned back on under it first, from outside, as a terminal that holds its output may have it.
# SIGXFSZ is not among them: the program ignores it, so that a write past a file size limit
# fails and is told like any other.
case_number=0
while read -r how code held; do
  case_number=$((case_number + 1))
  # Under AddressSanitizer its own handler would report a SIGSEGV and exit 1: what is checked
  # here is the game's own way out.
  start_game "stop-$case_number-$code${held:+-held}" 80 25 \
    "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}handle_segv=0"
  wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
  pid=$(game_pid)
  if [ -n "$held" ]; then
    stty -F "$(tm display-message -p -t "$session" '#{pane_tty}')" ixon
    tm send-keys -t "$session" C-s
    sleep 0.3
    tm send-keys -t "$session" Escape # a new page to draw into the held output
    sleep 0.3
  fi
  case $how in
    C-*) tm send-keys -t "$session" "$how" ;;
    *) kill "-$how" "$pid" ;;
  esac
  wait_until_gone "$pid" "after $how${held:+ with output held}"
  [ -z "$held" ] || tm send-keys -t "$session" C-q
  check_given_back "$code"
  check_messages
done <<'CASES'
C-c 130
TERM 143
SEGV 139
C-\ 131
QUIT 131
USR1 138
USR2 140
ALRM 142
PIPE 141
XCPU 152
VTALRM 154
PROF 155
SYS 159
ABRT 134
C-c 130 held
TERM 143 held
HUP 129 held
QUIT 131 held
CASES

# --- Ctrl+S and Ctrl+Q are the game's keys, not the terminal's flow control: Ctrl+S turns a
# title page as any key does, and Ctrl+Q quits at once, the terminal given back as at the end.
start_game quit-key 80 25
wait_for_pane 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' "the first title page"
tm send-keys -t "$session" C-s
wait_for_pane 'I.{7}N.{23}T.{7}H.{7}I.{7}S' "the second title page after Ctrl+S"
tm send-keys -t "$session" C-q
check_given_back 0
check_messages
pass "Ctrl+S is a key of the game, Ctrl+Q quits"

# --- Terminal types: padding markers never shown; without an alternate screen the picture and
# its colours do not stay behind.
for type in vt100 vt102 linux; do
  start_game "type-$type" 80 25 TERM=$type
  wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
  pane_has '\$<' && fail "padding markers reached the screen"
  tm send-keys -t "$session" C-c
  check_given_back 130
  pane_has '[▀▄█]' && fail "the picture stayed on the screen after the game"
  check_messages
  pass "TERM=$type: no padding markers, nothing left behind"
done

# --- Sound through ALSA without a sound card: at most the game's own line. The machine's ALSA
# configuration with a default device that no machine has, so that none is opened here either.
echo 'pcm.!default { type hw card 31 }' >"$work/no-card.conf"
GAME_OPTIONS="" start_game alsa 80 25 SDL_AUDIODRIVER=alsa \
  "ALSA_CONFIG_PATH=/usr/share/alsa/alsa.conf:$work/no-card.conf"
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
tm send-keys -t "$session" C-c
check_given_back 130
[ "$(grep -c '' "$work/$session.err")" -le 1 ] && ! grep -q 'ALSA lib' "$work/$session.err" ||
  fail "more than the game's own line on standard error: $(cat "$work/$session.err")"
pass "ALSA says nothing of its own"

# --- A terminal curses cannot set up is named for what failed.
start_game bad-size 80 25 LINES=99999 COLUMNS=99999
check_given_back 1
check_messages '^zeltivor: curses cannot set up a screen of LINES=99999 COLUMNS=99999'
pass "sizes curses refuses are named"

# --- Alt+N is one key without a character, not Escape and N: it turns one title page, not two.
start_game alt-key 80 25
wait_for_pane 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' "the first title page"
tm send-keys -t "$session" M-n
wait_for_pane 'I.{7}N.{23}T.{7}H.{7}I.{7}S' "the second title page after Alt+N"
sleep 0.5
pane_has 'I.{7}N.{23}T.{7}H.{7}I.{7}S' || fail "Alt+N was taken for two keys"
tm send-keys -t "$session" C-c
check_given_back 130
pass "Alt+N is one key"

# --- Keys the PC keyboard lacks give no key, not the bytes of their sequences (the digits of
# Ctrl+Right are no columns), under tmux's own default type, whose terminfo knows none of them.
start_game unknown-sequences 80 25 TERM=screen-256color
wait_for_pane 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' "the first title page"
tm send-keys -t "$session" C-Right C-Up M-Up S-F1 C-F5
sleep 0.5
pane_has 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' || fail "a key the game lacks turned the page"
tm send-keys -t "$session" -l x
wait_for_pane 'I.{7}N.{23}T.{7}H.{7}I.{7}S' "the second title page after x"
sleep 0.5
pane_has 'I.{7}N.{23}T.{7}H.{7}I.{7}S' || fail "x was taken for more than one key"
tm send-keys -t "$session" C-c
check_given_back 130
pass "Ctrl+Right, Ctrl+Up, Alt+Up, Shift+F1 and Ctrl+F5 give no key; the next key is one"

# --- A paste of 20 MB of column keys is read as the game takes them, not at once: the game
# grows by little, and SIGTERM ends it at once with the terminal given back. (Read whole, it
# grew by megabytes a second and answered no signal.)
readonly MOST_GROWTH_KB=16000
# AddressSanitizer's own holding of freed memory (256 MB) is not the game's.
small_quarantine() { echo "ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1"; }
resident_peak_kb() { awk '$1 == "VmHWM:" { print $2 }' "/proc/$1/status"; }
awk 'BEGIN { for (i = 0; i < 5000000; i++) printf "1234" }' >"$work/paste.txt"
start_game paste 80 25 "$(small_quarantine)"
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
pid=$(game_pid)
before=$(resident_peak_kb "$pid")
tm load-buffer -b paste "$work/paste.txt"
tm paste-buffer -b paste -t "$session"
sleep 5
grown=$(($(resident_peak_kb "$pid") - before))
kill -TERM "$pid"
wait_until_gone "$pid" "after SIGTERM during a paste"
check_given_back 143
[ "$grown" -le "$MOST_GROWTH_KB" ] || fail "grew by $grown kB in 5 s of a paste, more than $MOST_GROWTH_KB"
pass "a paste of 20 MB: grew by $grown kB, SIGTERM ended the game with 143"

# --- F12 saves the exact picture in the pictures folder and never reaches the game.
mkdir -p "$work/pictures"
start_game picture 80 25 "XDG_PICTURES_DIR=$work/pictures"
wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
tm send-keys -t "$session" F12
deadline=$((SECONDS + TIMEOUT_SECONDS))
until compgen -G "$work/pictures/zeltivor-*.png" >/dev/null; do
  [ $SECONDS -lt $deadline ] || fail "F12 saved no picture"
  sleep 0.1
done
sleep 0.3
pane_has 'Z.{7}E.{7}L.{7}T.{7}I.{7}V.{7}O.{7}R' || fail "F12 reached the game as a key"
picture=$(compgen -G "$work/pictures/zeltivor-*.png")
[ "$(od -An -tx1 -j16 -N8 "$picture" | tr -d ' \n')" = "00000140000000c8" ] ||
  fail "the saved picture is not 320 x 200"
tm send-keys -t "$session" C-c
check_given_back 130
# A long path is cut at its start: the folder's end and the file's name are always told.
check_messages "^zeltivor: saved the picture as (\\.\\.\\.)?.*/pictures/${picture##*/}\$"
pass "F12 saved a 320 x 200 picture and said where once the terminal was given back"

# --- The terminal lost without a SIGHUP (the game in a session of its own), while the "too
# small" message waits and while the game plays: a one-line message and a failure status.
for size in "60 20" "80 25"; do
  read -r columns rows <<<"$size"
  session="lost-$columns"
  # The pid is that of the shell around the game, which ends with it.
  cat >"$work/$session.sh" <<WRAPPER
setsid -w bash -c 'echo \$\$ >"$work/$session.pid"; "$game" --terminal --mute 2>"$work/$session.err"; echo \$? >"$work/$session.code"'
WRAPPER
  tm new-session -d -s "$session" -x "$columns" -y "$rows" "bash $work/$session.sh; exec sleep 600"
  pid=$(game_pid)
  # Killed once the game shows what it shows at this size.
  if ((columns < 80)); then
    wait_for_pane 'at least 80 x 25' "the message for a small terminal"
  else
    wait_for_row 25 "$HIT_ANY_KEY" "the title prompt"
  fi
  tm kill-pane -t "$session"
  wait_until_gone "$pid" "after its terminal was closed"
  deadline=$((SECONDS + TIMEOUT_SECONDS))
  until [ -s "$work/$session.code" ]; do
    [ $SECONDS -lt $deadline ] || fail "no exit status of the game"
    sleep 0.1
  done
  [ "$(cat "$work/$session.code")" = 1 ] || fail "exit $(cat "$work/$session.code"), wanted 1"
  check_messages '^zeltivor: the terminal went away'
  pass "a terminal lost at $columns x $rows: exit 1 with one line"
done

# --- Stopped before play: a hang-up or SIGTERM while the terminal is still too small for the
# first picture ends the game with the signal's status and gives the terminal back.
for stop in "HUP 129" "TERM 143"; do
  read -r signal code <<<"$stop"
  start_game "before-play-$signal" 60 20
  wait_for_pane 'at least 80 x 25' "the message for a small terminal"
  pid=$(game_pid)
  kill "-$signal" "$pid"
  wait_until_gone "$pid" "after SIG$signal before play"
  check_given_back "$code"
  check_messages
  pass "SIG$signal before the first picture: exit $code"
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

# --- At 30 x 5 the message is wrapped to the width, none of it cut off.
start_game tiny 30 5
wait_for_pane 'at least 80 x 25\.' "the whole minimum size"
wait_for_pane 'game waits\.' "the end of the message"
tm capture-pane -p -t "$session" | awk 'length > 30 { exit 1 }' || fail "a line is wider than 30"
tm send-keys -t "$session" C-c
check_given_back 130
pass "at 30 x 5 the message is wrapped, not cut off"

echo "terminal end-to-end: all checks passed"
