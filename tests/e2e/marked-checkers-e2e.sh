#!/usr/bin/env bash
# --marked-checkers headless: the same game, event for event, whose pictures differ only by the
# hole in the computer's checker; in a greyscale conversion of the screenshot the mark stands
# out from the checker's fill while the player's checker is one grey (checker-contrast.py
# prints the figures: colour differences under deuteranopia, grey levels, contrast ratio).
#
# Usage: tests/e2e/marked-checkers-e2e.sh ZELTIVOR
set -uo pipefail

zeltivor=${1:?usage: marked-checkers-e2e.sh ZELTIVOR}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-marked.XXXXXX")
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in convert compare python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt lists its package)"
done

# The four title pages, the player first, the player's checker into column 5 and the
# computer's reply; its column is the game's to choose, read from the trace.
keys='abcd 5'
"$zeltivor" --headless --keys "$keys" --trace --screenshot "$work/plain.png" >"$work/plain.trace" ||
  fail "the headless run of $keys failed"
"$zeltivor" --headless --keys "$keys" --marked-checkers --trace --screenshot "$work/marked.png" \
  >"$work/marked.trace" || fail "the headless run of $keys with --marked-checkers failed"
cmp -s "$work/plain.trace" "$work/marked.trace" ||
  fail "--marked-checkers changed the game's events: $(diff "$work/plain.trace" "$work/marked.trace" | head -5)"
computer=$(sed -n 's/^row 25 " *COMPUTER PICKS COLUMN  \([1-8]\)"$/\1/p' "$work/plain.trace")
[[ $computer =~ ^[1-8]$ ]] || fail "no computer's column in the trace"
((computer != 5)) || fail "the computer played onto the player's checker; choose another column"

# Where the pictures differ: the 11 x 9 mark around the centre of the computer's hole, row 1.
differences=$(convert "$work/plain.png" "$work/marked.png" -compose Difference -composite -trim \
  -format '%w x %h at %X %Y' info: 2>/dev/null)
expected="11 x 9 at +$((42 + 32 * (computer - 1) - 5)) +$((12 + 23 * 7 - 4))"
[[ $differences == "$expected" ]] ||
  fail "the marked picture differs at '$differences', the mark's place '$expected' expected"
echo "ok: the same events; the pictures differ only in the mark ($differences)"

echo "-- the marked screenshot"
python3 "$here/checker-contrast.py" "$work/marked.png" 5 1 "$computer" 1 --check ||
  fail "the marked checker is not told apart in greyscale"
echo "-- the plain screenshot, which the same check must refuse"
if python3 "$here/checker-contrast.py" "$work/plain.png" 5 1 "$computer" 1 --check 2>/dev/null; then
  fail "the check found a mark on the plain checker"
fi
echo "marked checkers end-to-end: all checks passed"
