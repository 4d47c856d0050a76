#!/usr/bin/env bash
# A recorded game played back in a window (under an Xvfb of its own) at its watchable pace ends
# by itself, and recording it again as it plays gives the very record it came from.
set -uo pipefail
program=$1
# shellcheck source=tests/e2e/window-session.sh
source "$(dirname "$0")/../e2e/window-session.sh"

"$program" --headless --keys 'abcdy772117854151226n' --record "$work/games.txt" >/dev/null ||
  fail "the headless game to replay could not be recorded"
step "the record replayed in a window"
timeout 240 "$program" --window --mute --replay "$work/games.txt" --record "$work/again.txt" \
  2>"$work/zeltivor.log" || fail "the replay in a window exited $?"
cmp -s "$work/games.txt" "$work/again.txt" || {
  diff "$work/games.txt" "$work/again.txt" >&2
  fail "the game replayed in the window was recorded otherwise"
}
echo "a game replayed in a window and recorded again: the same record"
