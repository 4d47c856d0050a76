#!/usr/bin/env bash
# --record and --replay as a user meets them: a recorded game played back headless gives the
# trace of the original, records append, and faulty records or choices end with one line.
set -u
program=$1
# shellcheck source=tests/support/cli-checks.sh
source "$(dirname "$0")/../support/cli-checks.sh"
# expect CODE PATTERN COMMAND...: the exit code, and one line on stderr matching PATTERN.
expect() {
  local want=$1 pattern=$2
  shift 2
  local err got
  err=$("$@" 2>&1 >/dev/null)
  got=$?
  [ "$got" -eq "$want" ] || fail "$* exited $got, wanted $want"
  [ "$(printf '%s' "$err" | grep -c '')" -eq 1 ] || fail "$* wrote '$err', wanted one line"
  printf '%s' "$err" | grep -qE -- "$pattern" || fail "$* wrote '$err', wanted /$pattern/"
  if printf '%s' "$err" | LC_ALL=C grep -q '[[:cntrl:]]'; then
    fail "$* wrote control characters: $(printf '%s' "$err" | od -c | head -3)"
  fi
}

one_game='abcdy772117854151226n'
# Two games into one file, then a third from another run: records append.
"$program" --headless --keys 'abcdy772117854151226yabcdn123456781234567812345678n' \
  --record "$work/games.txt" >/dev/null || fail "recording exited $?"
"$program" --headless --keys 'abcdn71754385337474571188712222666881n' \
  --record "$work/games.txt" >/dev/null || fail "recording exited $?"
[ "$(grep -c '^\[Result ' "$work/games.txt")" -eq 3 ] || fail "not three games in the file"
grep -q '^\[Result "tie"\]$' "$work/games.txt" || fail "no tie recorded"

# The replay types a space for a title page, y or n for the first mover and the columns: the
# same keys typed by hand give the very same trace, from the first line to the exit.
"$program" --headless --replay "$work/games.txt" --trace >"$work/replayed" || fail "replay exited $?"
"$program" --headless --keys '    y772117854151226n' --trace >"$work/typed"
cmp -s "$work/replayed" "$work/typed" || fail "the replay's trace differs from the typed game's"
"$program" --headless --replay "$work/games.txt" --game 3 --trace >"$work/replayed3"
"$program" --headless --keys '    n71754385337474571188712222666881n' --trace >"$work/typed3"
cmp -s "$work/replayed3" "$work/typed3" || fail "game 3's replay differs from the typed game's"

# Faults: one line, exit 2 for the record and the command line, 1 for a replay gone astray.
printf '[Event "Casual game"]\n\n1. e4 e5 1-0\n' >"$work/chess.pgn"
head -n 8 "$work/games.txt" >"$work/cut.txt"
sed 's/^1\. 7 7 /1. 7 9 /' "$work/games.txt" >"$work/bad-column.txt"
sed '0,/^1\. 7 7 /s//1. 7 3 /' "$work/games.txt" >"$work/other-reply.txt"
expect 2 "chess.pgn:1: unknown tag 'Event'" "$program" --headless --replay "$work/chess.pgn"
expect 2 "cut.txt:8: the file ends inside a game" "$program" --headless --replay "$work/cut.txt"
expect 2 "bad-column.txt:8: '9' is not a column" "$program" --headless --replay "$work/bad-column.txt"
expect 2 "cannot read .*/missing" "$program" --headless --replay "$work/missing"
expect 2 "holds 3 games, not a game 4" "$program" --headless --replay "$work/games.txt" --game 4
expect 2 "--game needs a game number" "$program" --headless --replay "$work/games.txt" --game x
expect 2 "--game goes with --replay" "$program" --headless --game 2
expect 2 "no --keys" "$program" --headless --replay "$work/games.txt" --keys abc
expect 1 "move 2: the computer plays column 7, the record has column 3" \
  "$program" --headless --replay "$work/other-reply.txt"

# A damaged game is told and skipped on the way to an intact one, and refused when asked for.
sed 's/^1\. 5 1 /1. 5 9 /' "$work/games.txt" >"$work/damaged.txt"
expect 0 "damaged.txt:18: '9' is not a column from 1 to 8 \(game 2, skipped\)" \
  "$program" --headless --replay "$work/damaged.txt" --game 3
expect 2 "damaged.txt:18: '9' is not a column" \
  "$program" --headless --replay "$work/damaged.txt" --game 2
# A game cut short by a failed write of an earlier version, and a game appended after it.
{ head -n 13 "$work/games.txt"; tail -n +11 "$work/games.txt"; } >"$work/fragment.txt"
expect 0 "fragment.txt:14: a new game begins here" \
  "$program" --headless --replay "$work/fragment.txt" --game 3 --trace
"$program" --headless --replay "$work/fragment.txt" --game 4 --trace >"$work/replayed-after" 2>/dev/null
cmp -s "$work/replayed-after" "$work/replayed3" || fail "the game after a fragment differs"

# No limit on the file: 2^16 copies of the three games, 17 MB, the last game replayed too.
cp "$work/games.txt" "$work/big.txt"
for _ in $(seq 16); do cat "$work/big.txt" "$work/big.txt" >"$work/bigger.txt" && mv "$work/bigger.txt" "$work/big.txt"; done
[ "$(wc -c <"$work/big.txt")" -gt $((16 << 20)) ] || fail "the big file is not over 16 MiB"
"$program" --headless --replay "$work/big.txt" --game $((3 << 16)) --trace >"$work/replayed-big" ||
  fail "the last game of a big file does not replay"
cmp -s "$work/replayed-big" "$work/replayed3" || fail "the last game of a big file differs"

# What the messages quote of a record and its path reaches the terminal escaped: no title set,
# no screen cleared.
printf '[\e]0;owned\a \"x\"]\n' >"$work/escapes.txt"
expect 2 "escapes.txt:1: unknown tag '\\\\x1b\]0;owned\\\\x07'" \
  "$program" --headless --replay "$work/escapes.txt"
sed 's/^1\. 7 7 /1. 7 7\x1b[2J /' "$work/games.txt" >"$work/escaped-move.txt"
expect 2 "escaped-move.txt:8: '7\\\\x1b\[2J' is not a column" \
  "$program" --headless --replay "$work/escaped-move.txt"
expect 2 "cannot read .*/no\\\\x1b\[2Jfile: No such file" \
  "$program" --headless --replay "$work/no"$'\e'"[2Jfile"
cp "$work/damaged.txt" "$work/dam"$'\e'"[2Jaged.txt"
expect 0 "/dam\\\\x1b\[2Jaged.txt:18: .*skipped" \
  "$program" --headless --replay "$work/dam"$'\e'"[2Jaged.txt" --game 3
expect 3 "cannot write the game record to .*/no\\\\x07where/games.txt" \
  "$program" --headless --keys "$one_game" --record "$work/no"$'\a'"where/games.txt"

# A game that cannot be written whole leaves the file as it was, and the exit status says so.
# A file size limit stands in for a full disk: 50 bytes of the game fit, the rest does not.
cp "$work/games.txt" "$work/full.txt"
head -c $((2048 - 50 - $(wc -c <"$work/full.txt"))) /dev/zero | tr '\0' '\n' >>"$work/full.txt"
cp "$work/full.txt" "$work/full-before.txt"
# Whether SIGXFSZ is ignored or at its default action (as a shell's ulimit leaves it), the write
# fails and is told in a line; the program is not killed halfway through the file.
for xfsz in 'trap "" XFSZ' 'trap - XFSZ'; do
  cp "$work/full-before.txt" "$work/full.txt"
  expect 3 "cannot write the game record to .*/full.txt: File too large" bash -c \
    "ulimit -f 2; $xfsz; "'exec "$0" --headless --keys "$1" --record "$2"' \
    "$program" "$one_game" "$work/full.txt"
  cmp -s "$work/full.txt" "$work/full-before.txt" || fail "$xfsz: a failed write left part of a game"
  expect 3 "cannot write the game record to .*/new.txt: File too large" bash -c \
    "ulimit -f 0; $xfsz; "'exec "$0" --headless --keys "$1" --record "$2"' \
    "$program" "$one_game" "$work/new.txt"
  [ ! -e "$work/new.txt" ] || fail "$xfsz: a failed write into a new file left the file"
done

# What cannot take a game whole is refused before play, at once: nothing is played.
mkdir "$work/folder"
mkfifo "$work/fifo"
for refused in "$work/folder:is a folder" /dev/full:"is a device" "$work/fifo:is a pipe" \
  ":needs a file name"; do
  expect 2 "^zeltivor: --record ${refused%%:*} ?${refused#*:}" \
    timeout 10 "$program" --headless --keys "$one_game" --record "${refused%%:*}"
done
expect 2 "cannot read .*/folder: a folder" "$program" --headless --replay "$work/folder"

# Appending to a file that does not end with a line break starts a new line.
printf '%s' "$(cat "$work/games.txt")" >"$work/no-newline.txt"
"$program" --headless --keys "$one_game" --record "$work/no-newline.txt" >/dev/null ||
  fail "recording after a missing line break exited $?"
"$program" --headless --replay "$work/no-newline.txt" --game 4 --trace >"$work/replayed4" ||
  fail "the game after a missing line break does not replay"
cmp -s "$work/replayed4" "$work/replayed" || fail "the game after a missing line break differs"
# A file saved by an editor that begins it with a byte-order mark reads as well.
{ printf '\xef\xbb\xbf'; cat "$work/games.txt"; } >"$work/bom.txt"
"$program" --headless --replay "$work/bom.txt" --trace >"$work/replayed-bom" ||
  fail "a file that begins with a byte-order mark does not replay"
cmp -s "$work/replayed-bom" "$work/replayed" || fail "the replay after a byte-order mark differs"

# A game against the strong opponent names it, and its replay plays against it whatever the
# command line says: the trace is that of the same keys typed against it.
"$program" --headless --opponent strong --keys '    y1234567812345678123n' \
  --record "$work/strong.txt" >/dev/null || fail "recording against strong exited $?"
grep -qx '\[Opponent "strong"\]' "$work/strong.txt" || fail "the record does not name strong"
grep -qx '\[Opponent "classic"\]' "$work/games.txt" || fail "a record does not name classic"
# The human moved first: every other column of the moves is the human's.
human=$(sed -n '/^1\. /,/^$/p' "$work/strong.txt" | tr ' ' '\n' | grep -x '[1-8]' | awk 'NR % 2 == 1' |
  tr -d '\n')
"$program" --headless --opponent strong --keys "    y${human}n" --trace >"$work/typed-strong"
for opponent in strong classic; do
  "$program" --headless --opponent "$opponent" --replay "$work/strong.txt" --trace \
    >"$work/replayed-strong" || fail "the strong game's replay exited $? with --opponent $opponent"
  cmp -s "$work/replayed-strong" "$work/typed-strong" ||
    fail "the strong game's replay with --opponent $opponent differs from the typed game's"
done
sed 's/^\[Opponent "strong"\]$/[Opponent "classic"]/' "$work/strong.txt" >"$work/as-classic.txt"
expect 1 "the computer plays column [1-8], the record has column" \
  "$program" --headless --replay "$work/as-classic.txt"
sed 's/^\[Opponent "strong"\]$/[Opponent "deep-blue"]/' "$work/strong.txt" >"$work/unknown.txt"
expect 2 "unknown.txt:3: Opponent is 'classic' or 'strong'" \
  "$program" --headless --replay "$work/unknown.txt"

[ "$failures" -eq 0 ] && echo "records and replays as expected"
exit "$failures"
