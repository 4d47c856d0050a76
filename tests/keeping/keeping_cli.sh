#!/usr/bin/env bash
# The settings and the statistics kept between runs, as a player meets them: games played in
# text mode are counted and shown by --stats, a kept setting shapes the next run unless an
# option overrides it, damaged files are named in a line and never lost, headless runs and
# replays keep nothing, and the folders fall back to the home folder's.
set -u
program=$(realpath "$1")
# shellcheck source=tests/support/cli-checks.sh
source "$(dirname "$0")/../support/cli-checks.sh"
settings="$XDG_CONFIG_HOME/zeltivor/settings.ini"
statistics="$XDG_DATA_HOME/zeltivor/statistics.ini"
cd "$work" || exit 1

win='abcdy772117854151226n'                       # the player wins
loss='abcdy86268776584745433371432222111186n'     # the computer wins
tie='abcdy73471866654254164361373712216488n'      # nobody does
two='abcdy772117854151226yabcdn12345678123456781234567812345678n'  # a win, then a loss

# text KEYS [OPTION]...: a text-mode game from a pipe; its messages go to $work/said.
text() {
  local keys=$1
  shift
  printf '%s' "$keys" | "$program" --text --mute "$@" >/dev/null 2>"$work/said" ||
    fail "--text $* exited $? for $keys: $(cat "$work/said")"
}
# stats_are EXPECTED: --stats prints exactly that and exits 0.
stats_are() {
  local shown
  shown=$("$program" --stats 2>&1) || fail "--stats exited $?: $shown"
  [ "$shown" = "$1" ] || fail "--stats showed '$shown', wanted '$1'"
}

stats_are 'No games finished yet.'
[ ! -e "$XDG_DATA_HOME" ] || fail "--stats made a folder"
text "$win"
[ ! -s "$work/said" ] || fail "a first game said: $(cat "$work/said")"
stats_are 'classic: 1 win, 0 losses, 0 ties'
text "$two"
text "$tie"
text "$loss" --opponent strong
stats_are $'classic: 2 wins, 1 loss, 1 tie\nstrong: 0 wins, 1 loss, 0 ties'
[ -z "$(find "$XDG_DATA_HOME" -name '.*')" ] || fail "a temporary file was left: $(find "$XDG_DATA_HOME")"
"$program" --stats --text >/dev/null 2>&1
[ $? -eq 2 ] || fail "--stats with a front end was not refused"

# A game unfinished when the input ends is not counted.
text 'abcdy77'
stats_are $'classic: 2 wins, 1 loss, 1 tie\nstrong: 0 wins, 1 loss, 0 ties'

# Past a file size limit the statistics are not written, as on a full disk: the run goes on to
# its end, says so in a line, and leaves the file as it was and nothing beside it.
cp "$statistics" "$work/statistics.before"
said=$(printf '%s' "$win" | bash -c 'ulimit -f 0; exec "$0" --text --mute' "$program" 2>&1 >/dev/null)
status=$?
[ "$status" -eq 0 ] || fail "a game past the file size limit exited $status: $said"
[[ $said == "zeltivor: the game is not counted: cannot write $statistics: File too large; the file is as it was" ]] ||
  fail "a game past the file size limit said: $said"
cmp -s "$statistics" "$work/statistics.before" || fail "a failed write changed the statistics"
[ -z "$(find "${statistics%/*}" -name '.*')" ] || fail "a failed write left: $(ls -A "${statistics%/*}")"

# Headless runs and replays count nothing; a headless run reads no settings.
cp "$statistics" "$work/statistics.before"
mkdir -p "${settings%/*}"
printf 'opponent = wild\n' >"$settings"
"$program" --headless --keys "$win" --record "$work/games.txt" >/dev/null 2>"$work/said" ||
  fail "headless run exited $?"
[ ! -s "$work/said" ] || fail "a headless run read the settings: $(cat "$work/said")"
# Keys pressed ahead step the replay at once, one wait each, instead of its watchable pace.
printf '%60s' '' | timeout 60 "$program" --text --mute --replay "$work/games.txt" \
  >"$work/replayed" 2>&1 || fail "the replay exited $?"
grep -qE '^You play column [1-8]\. You win! Play again\? Yes or no\.$' "$work/replayed" || fail "the replay did not play to its end"
cmp -s "$statistics" "$work/statistics.before" || fail "a headless run or a replay was counted"

# A kept setting shapes the run; an option wins for its run only; a damaged line is named.
printf '# mine\nopponent = strong\nvolume = loud\n' >"$settings"
cp "$settings" "$work/settings.before"
text "$win"  # against strong the player's moves lose
grep -qx "zeltivor: $settings:3: volume is a whole number from 0 to 100, not 'loud'; the default is used" \
  "$work/said" || fail "the damaged line was not named: $(cat "$work/said")"
[ "$(grep -c '' "$work/said")" -eq 1 ] || fail "more than one line for one damaged line: $(cat "$work/said")"
text "$win" --opponent classic
stats_are $'classic: 3 wins, 1 loss, 1 tie\nstrong: 0 wins, 2 losses, 0 ties'
cmp -s "$settings" "$work/settings.before" || fail "reading the settings changed them"

# A damaged statistics file is named, left byte for byte, and the game not counted.
printf 'classic.wins = 3\nclassic.ties = \x01\x02\n' >"$statistics"
cp "$statistics" "$work/damaged"
text "$win" --opponent classic
grep -q "statistics.ini:2: not text: .*the game is not counted, and the file is left as it is" \
  "$work/said" || fail "the damaged statistics were not named: $(cat "$work/said")"
cmp -s "$statistics" "$work/damaged" || fail "the damaged statistics file was changed"
shown=$("$program" --stats 2>&1)
[ $? -eq 1 ] || fail "--stats of a damaged file did not fail"
[[ $shown == *"statistics.ini:2: not text"* ]] || fail "--stats did not name the damage: $shown"

# With HOME only, or XDG values that are relative or empty, the folders are the home folder's.
home="$work/home"
mkdir -p "$home"
printf '%s' "$win" | env -u XDG_CONFIG_HOME -u XDG_DATA_HOME HOME="$home" \
  "$program" --text --mute >/dev/null 2>&1 || fail "a game with HOME only exited $?"
printf '%s' "$tie" | XDG_DATA_HOME=relative/data XDG_CONFIG_HOME= HOME="$home" \
  "$program" --text --mute >/dev/null 2>&1 || fail "a game with relative XDG values exited $?"
[ ! -e relative ] || fail "a relative XDG_DATA_HOME was used"
shown=$(env -u XDG_DATA_HOME HOME="$home" "$program" --stats)
[ "$shown" = 'classic: 1 win, 0 losses, 1 tie' ] || fail "--stats with HOME only showed '$shown'"
[ -f "$home/.local/share/zeltivor/statistics.ini" ] || fail "no statistics in ~/.local/share/zeltivor"

exit "$failures"
