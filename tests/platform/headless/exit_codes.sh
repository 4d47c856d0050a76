#!/usr/bin/env bash
# Exit codes and one-line errors of the program as a user meets them.
set -u
program=$1
failures=0
expect() {
  local want=$1 lines=$2
  shift 2
  local err
  err=$("$@" 2>&1 >/dev/null)
  local got=$?
  if [ "$got" -ne "$want" ]; then
    echo "FAIL: $* exited $got, wanted $want"
    failures=$((failures + 1))
  elif [ -n "$lines" ] && [ "$(printf '%s' "$err" | grep -c '')" -ne "$lines" ]; then
    echo "FAIL: $* wrote '$err' on stderr, wanted $lines line(s)"
    failures=$((failures + 1))
  fi
}
expect 2 1 "$program" --bogus
expect 2 1 "$program" --headless --keys '{FOO}'
expect 2 1 "$program" --headless --keys 'abc{ENTER'
expect 2 1 "$program" --headless --keys
expect 2 1 "$program" --keys abc
expect 2 1 "$program" --window --terminal
expect 0 0 "$program" --headless --keys 'abcdn'
expect 0 0 "$program" --headless --keys 'abcdy12345678n'
expect 0 0 "$program" --headless
expect 0 0 "$program" --version
expect 1 1 "$program" --headless --keys 'a' --screenshot /nonexistent/folder/x.png
[ "$failures" -eq 0 ] && echo "all exit codes as expected"
exit "$failures"
