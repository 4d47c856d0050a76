#!/usr/bin/env bash
# Exit codes and one-line errors of the program as a user meets them, a case a line.
set -u
program=$1
# shellcheck source=tests/support/cli-checks.sh
source "$(dirname "$0")/../../support/cli-checks.sh"

# expect STATUS LINES PATTERN COMMAND: runs COMMAND (a shell line; $program and $work are set)
# with standard output thrown away unless COMMAND sends it elsewhere, and checks the exit
# status, the number of lines on standard error, and that they match PATTERN (if given).
expect() {
  local want=$1 lines=$2 pattern=$3 command=$4
  local err got
  err=$(program=$program work=$work bash -c "$command" 2>&1 >/dev/null)
  got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $command exited $got, wanted $want ($err)"
    failures=$((failures + 1))
  elif [ "$(printf '%s' "$err" | grep -c '')" -ne "$lines" ]; then
    echo "FAIL: $command wrote '$err' on stderr, wanted $lines line(s)"
    failures=$((failures + 1))
  elif [ -n "$pattern" ] && ! printf '%s' "$err" | grep -qE -- "$pattern"; then
    echo "FAIL: $command wrote '$err', which does not match /$pattern/"
    failures=$((failures + 1))
  elif printf '%s' "$err" | LC_ALL=C grep -q '[[:cntrl:]]'; then
    echo "FAIL: $command wrote control characters on stderr: $(printf '%s' "$err" | od -c | head -3)"
    failures=$((failures + 1))
  fi
}

mkdir -p "$work/old-run" && touch "$work/old-run/0001.png"
mkdir -p "$work/long-run" && touch "$work/long-run/$(printf '1%.0s' {1..100}).png"
printf 'abcdy1234\n5678n\n' >"$work/keys"
printf 'abcdn%s' "$(printf '9%.0s' {1..10000})" >"$work/many-keys"
mkfifo "$work/held-trace"

while IFS='|' read -r want lines pattern command; do
  [ -n "$want" ] && [ "${want:0:1}" != "#" ] || continue
  expect "$want" "$lines" "$pattern" "$command"
done <<'CASES'
# The command line.
2|1|unknown option '--bogus'|"$program" --bogus
2|1|bad --keys: unknown key name \{FOO\}|"$program" --headless --keys '{FOO}'
2|1|unclosed|"$program" --headless --keys 'abc{ENTER'
2|1|bad --keys: unknown key name \{ABCDEFGHIJKLMNOP\.\.\.\} at position 1$|"$program" --headless --keys '{ABCDEFGHIJKLMNOPQRSTUVWXYZ}'
2|1|--keys needs a value|"$program" --headless --keys
2|1|go with --headless|"$program" --keys abc
2|1|choose one of|"$program" --window --terminal
2|1|--keys is given more than once|"$program" --headless --keys a --keys b
2|1|--trace is given more than once|"$program" --headless --trace --trace
2|1|--keys needs a value|"$program" --headless --keys --trace
2|1|--screenshot needs a value|"$program" --headless --screenshot --keys=a
2|1|window only|"$program" --headless --fullscreen
2|1|window only|"$program" --headless --square-pixels
2|1|--headless is silent|"$program" --headless --mute
2|1|window only|"$program" --terminal --fullscreen
2|1|window only|"$program" --terminal --square-pixels
2|1|window only|"$program" --text --fullscreen
2|1|window only|"$program" --text --square-pixels
2|1|not both|"$program" --headless --keys a --keys-file "$work/keys"
2|1|go with --headless|"$program" --terminal --keys-file "$work/keys"
2|1|^zeltivor: unknown option '--a\\x1b\[31mb\\x07c' \(try --help\)$|"$program" --a$'\e[31m'b$'\a'c
2|1|^zeltivor: unknown option 'x{60}\.\.\.' \(try --help\)$|"$program" "x$(printf 'x%.0s' {1..500})"
2|1|character 27 at position 2|"$program" --headless --keys a$'\e'b
# Runs that end well.
0|0||"$program" --headless --keys 'abcdn'
0|0||"$program" --headless --keys 'abcdy12345678n'
0|0||"$program" --headless
0|0||"$program" --version
0|0||"$program" --help --mute --headless
0|0||"$program" --headless --keys-file "$work/keys" --trace
0|0||printf 'abcdn' | "$program" --headless --keys-file - --trace
0|0||"$program" --help | awk 'length > 80 { exit 1 }'
# Keys that cannot be read.
1|1|cannot read --keys-file /nonexistent: No such file|"$program" --headless --keys-file /nonexistent
1|1|cannot read --keys-file /no\\x1b\[2Jne: No such file|"$program" --headless --keys-file /no$'\e'[2Jne
1|1|cannot read --keys-file .*: Is a directory$|"$program" --headless --keys-file "$work" --trace
1|1|^zeltivor: cannot read --keys-file -: standard input is closed$|"$program" --headless --keys-file - --trace <&-
1|1|^zeltivor: cannot read --keys-file -: Is a directory$|"$program" --headless --keys-file - --trace </
1|1|cannot write \.\.\.x{60}: No such file|"$program" --headless --keys a --screenshot /no$'\a'where/$(printf 'x%.0s' {1..500})
1|1|cannot write /no\\x07where/x\.png: No such file|"$program" --headless --keys a --screenshot /no$'\a'where/x.png
2|1|bad --keys-file: unknown key name \{NOPE\}|printf 'ab{NOPE}' | "$program" --headless --keys-file - --trace
# Pictures that cannot be written.
1|1|cannot write /nonexistent/folder/x.png|"$program" --headless --keys 'a' --screenshot /nonexistent/folder/x.png
2|1|--screenshot /dev/full is a device, not a regular file|"$program" --headless --keys a --screenshot /dev/full
2|1|--screenshot .*/pipe is a pipe|mkfifo "$work/pipe"; timeout 10 "$program" --headless --keys a --screenshot "$work/pipe"
2|1|--screenshot needs a file name|"$program" --headless --keys a --screenshot ''
2|1|already holds pictures such as 0001.png|"$program" --headless --keys abcdn --screenshots "$work/old-run"
2|1|already holds pictures such as 1{60}\.\.\.; give|"$program" --headless --keys abcdn --screenshots "$work/long-run"
1|2|0001.png: File too large \(and 5 more pictures\)|ulimit -f 0; trap '' XFSZ; "$program" --headless --keys abcdn --screenshots "$work/full" --screenshot "$work/end.png"
0|0||[ -z "$(ls -A "$work/full")" ] && [ ! -e "$work/end.png" ]
# Two runs at once into one folder: the first holds it (its trace held up in a pipe nobody
# reads) while the second is refused.
1|1|--screenshots .*/shared is in use by another run|"$program" --headless --keys-file "$work/many-keys" --trace --screenshots "$work/shared" >"$work/held-trace" & exec 3<"$work/held-trace"; until [ -e "$work/shared/0001.png" ]; do sleep 0.01; done; "$program" --headless --keys abcdn --screenshots "$work/shared"; status=$?; kill $!; wait; exit $status
# A trace that cannot be written.
1|1|cannot write the trace: No space left on device|"$program" --headless --keys abcdy12345678n --trace >/dev/full
1|1|cannot write the trace: standard output is closed|"$program" --headless --keys abcdn --trace >&-
1|1|cannot write the trace: Broken pipe|trap '' PIPE; "$program" --headless --keys abcdy12345678n --trace | (exec 0<&-; sleep 0.5); exit ${PIPESTATUS[0]}
1|1|cannot write the trace: File too large|ulimit -f 1; trap '' XFSZ; "$program" --headless --keys abcdy12345678n --trace >"$work/trace"
0|0||[ "$(wc -c <"$work/trace")" -eq 1024 ]
141|0||"$program" --headless --keys abcdy12345678n --trace | (exec 0<&-; sleep 0.5); exit ${PIPESTATUS[0]}
# Standard output that cannot be written.
1|1|^zeltivor: cannot write to standard output: No space left on device$|"$program" --help >/dev/full
1|1|^zeltivor: cannot write to standard output: No space left on device$|"$program" --version >/dev/full
1|1|^zeltivor: cannot write to standard output: No space left on device$|printf 'abcdy12345678n' | "$program" --text --mute >/dev/full
1|1|^zeltivor: cannot write to standard output: Bad file descriptor$|printf 'abcdn' | "$program" --text --mute >&-
CASES
[ "$failures" -eq 0 ] && echo "all exit codes as expected"
exit "$failures"
