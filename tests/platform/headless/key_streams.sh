#!/usr/bin/env bash
# Keys that --keys-file reads from a stream: standard input, /dev/stdin and a FIFO play the keys
# they carry, as --keys does; a stream without end is played as it comes, in little memory and
# with no file kept anywhere, and a reader of the trace that goes away ends the run.
set -u
program=$1
# shellcheck source=tests/support/cli-checks.sh
source "$(dirname "$0")/../../support/cli-checks.sh"

readonly keys='abcdy1234n'
"$program" --headless --keys "$keys" --trace >"$work/typed"
printf '%s' "$keys" | "$program" --headless --keys-file - --trace >"$work/standard-input"
printf '%s' "$keys" | "$program" --headless --keys-file /dev/stdin --trace >"$work/dev-stdin"
mkfifo "$work/fifo"
printf '%s' "$keys" >"$work/fifo" &
"$program" --headless --keys-file "$work/fifo" --trace >"$work/fifo-keys"
wait
for stream in standard-input dev-stdin fifo-keys; do
  cmp -s "$work/typed" "$work/$stream" || fail "the keys from $stream traced otherwise than --keys"
done

# Without end: played at once, and the run ends when the trace's reader does (SIGPIPE).
mkdir "$work/tmp"
status=$(TMPDIR="$work/tmp" timeout 20 bash -c \
  'yes y | "$0" --headless --keys-file - --trace | head -n 1000 >/dev/null; echo "${PIPESTATUS[1]}"' \
  "$program")
[ "$status" = 141 ] || fail "yes y into --keys-file - under head ended with '$status', wanted 141"

# Without end and without a reader to stop it: little memory, no file, ended by a signal.
readonly MOST_RESIDENT_KB=150000
# AddressSanitizer's own holding of freed memory (256 MB) is not the program's.
yes y | ASAN_OPTIONS=${ASAN_OPTIONS:+$ASAN_OPTIONS:}quarantine_size_mb=1 TMPDIR="$work/tmp" \
  "$program" --headless --keys-file - >/dev/null &
pid=$!
sleep 3
peak=$(awk '$1 == "VmHWM:" { print $2 }' "/proc/$pid/status")
kill -TERM "$pid"
wait "$pid"
[ "${peak:-0}" -gt 0 ] && [ "$peak" -le $MOST_RESIDENT_KB ] ||
  fail "'$peak' kB resident after 3 s of keys without end, more than $MOST_RESIDENT_KB"
[ -z "$(ls -A "$work/tmp")" ] || fail "files were left behind: $(ls -A "$work/tmp")"

[ "$failures" -eq 0 ] && echo "streamed keys as expected (at most $peak kB)"
exit "$failures"
