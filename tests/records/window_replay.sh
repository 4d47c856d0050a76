#!/usr/bin/env bash
# A recorded game played back in a window (under a private Xvfb) at its watchable pace ends by
# itself, and recording it again as it plays gives the very record it came from.
set -euo pipefail
program=$1
command -v xvfb-run >/dev/null || { echo "FAIL: xvfb-run is missing (package xvfb)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# In a sanitizer build, the leaks of the system libraries under SDL are not ours to fix.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "$0")/../.." && pwd)/tests/platform/sdl/system-library-leaks.supp"

"$program" --headless --keys 'abcdy772117854151226n' --record "$work/games.txt" \
  >/dev/null
timeout 240 xvfb-run -a "$program" --window --mute --replay "$work/games.txt" \
  --record "$work/again.txt" 2>"$work/errors" || {
  echo "FAIL: the replay in a window exited $?: $(cat "$work/errors")" >&2
  exit 1
}
cmp -s "$work/games.txt" "$work/again.txt" || {
  echo "FAIL: the game replayed in the window was recorded otherwise:" >&2
  diff "$work/games.txt" "$work/again.txt" >&2 || true
  exit 1
}
echo "a game replayed in a window and recorded again: the same record"
