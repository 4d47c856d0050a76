#!/usr/bin/env bash
# scripts/web.sh refuses a bad argument with exit 2 and a line that says what is wrong, before
# it installs or builds anything.
#   web-script-arguments.sh
set -uo pipefail
script=$(cd "$(dirname "$0")/.." && pwd)/scripts/web.sh
failed=0
# Each case: the arguments, then what the message must contain.
cases=(
  "--port 0|port number, 1 to 65535, not '0'"
  "--port 65536|not '65536'"
  "--port 99999|not '99999'"
  "--port abc|not 'abc'"
  "--port -1|not '-1'"
  "--port 080|not '080'"
  "--port 80x|not '80x'"
  "--port|--port takes a port number"
  "--serve|unknown argument '--serve'"
)
for case in "${cases[@]}"; do
  read -r -a arguments <<<"${case%%|*}"
  expected=${case#*|}
  # A script that took the argument would build and serve: the timeout ends it.
  message=$(timeout 20 bash "$script" "${arguments[@]}" 2>&1 >/dev/null)
  status=$?
  if [ "$status" -ne 2 ] || ! grep -qF -- "$expected" <<<"$message"; then
    echo "FAIL: web.sh ${arguments[*]}: exit $status, said: $message" >&2
    failed=1
  fi
done
[ "$failed" -eq 0 ] && echo "web.sh refused all ${#cases[@]} bad arguments"
exit "$failed"
