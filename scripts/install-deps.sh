#!/usr/bin/env bash
# Installs the Debian packages of the given lists that are missing: "play" (scripts/
# packages-play.txt, what building and playing need), "test" (scripts/packages-test.txt,
# the test toolchain), "web" (scripts/packages-web.txt, the web page) and "npm"
# (scripts/packages-npm.txt). With no list, play and test.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
lists=("$@")
[ ${#lists[@]} -gt 0 ] || lists=(play test)
wanted=()
for list in "${lists[@]}"; do
  [ -f "$here/packages-$list.txt" ] || { echo "install-deps.sh: no list '$list' (play, test, web, npm)" >&2; exit 2; }
  mapfile -t -O "${#wanted[@]}" wanted < <(grep -v '^\s*#' "$here/packages-$list.txt" | sed 's/\s.*//' | grep -v '^$')
done
missing=()
for package in "${wanted[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
    missing+=("$package")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
