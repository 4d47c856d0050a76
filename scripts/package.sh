#!/usr/bin/env bash
# Builds the Release program and makes the .deb with CPack; prints its path. With --check it
# also installs the package with apt-get (as root), runs `zeltivor --version` and a headless
# game from the installed program, and removes the package again.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-package  # the binary folder of the `package` preset
"$root/scripts/install-deps.sh"
cd "$root"
cmake --preset package >/dev/null
cmake --build --preset package --target zeltivor
cpack --preset package >/dev/null
deb=$(ls "$build"/zeltivor_*.deb)
echo "$deb"
[ "${1:-}" = --check ] || exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "$deb" >/dev/null
trap 'DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq zeltivor >/dev/null' EXIT
/usr/bin/zeltivor --version
trace=$(/usr/bin/zeltivor --headless --keys 'aaaaY725455262372771625234N' --trace)
grep -q 'Y O U  W I N' <<<"$trace" && [ "$(tail -n 1 <<<"$trace")" = exit ] ||
  { echo "the installed program did not play the game through" >&2; exit 1; }
for file in /usr/share/man/man6/zeltivor.6 /usr/share/applications/zeltivor.desktop \
  /usr/share/icons/hicolor/48x48/apps/zeltivor.png /usr/share/doc/zeltivor/copyright; do
  [ -f "$file" ] || { echo "missing $file" >&2; exit 1; }
done
echo "installed, played a headless game, removed"
