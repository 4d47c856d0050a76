#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing: "play" (scripts/
# packages-play.txt, what building and playing need), "test" (scripts/packages-test.txt,
# the test toolchain), "web" (scripts/packages-web.txt, the web page) and "npm"
# (scripts/packages-npm.txt). With no list, play and test. Waits for another program's package
# lock (scripts/system-packages.sh).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=scripts/system-packages.sh
source "$here/system-packages.sh"
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(play test)
wanted=()
for list in "${lists[@]}"; do
  [ -f "$here/packages-$list.txt" ] || { echo "install-deps.sh: no list '$list' (play, test, web, npm)" >&2; exit 2; }
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$here/packages-$list.txt" | sed 's/\s.*//' | grep -v '^$')
done
# Whether dpkg has the package configured, whatever is wanted of it (held, say): "installed",
# or waiting for nothing but a trigger ("triggers-pending", "triggers-awaited"), which another
# package's installation runs in its own time.
installed() {
  local states
  states=$(dpkg-query -W -f='${db:Status-Status}\n' "$1" 2>/dev/null) || true
  grep -qxE 'installed|triggers-(pending|awaited)' <<<"$states"
}
missing=()
for package in "${wanted[@]}"; do
  installed "$package" || missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
apt_get update -qq
apt_get install -y -qq --no-install-recommends "${missing[@]}"
