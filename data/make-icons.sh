#!/usr/bin/env bash
# Makes the desktop icons in data/icons from the game's own picture: the human plays column 7
# first, so a resting human checker sits at the bottom of column 7 when the keys run out.
# Usage: data/make-icons.sh PATH/TO/zeltivor
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:?usage: make-icons.sh PATH/TO/zeltivor}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --keys "aaaaY7" --screenshot "$work/board.png"
for size in 48 128 256; do
  mkdir -p "$here/icons/${size}x${size}"
  python3 "$here/make-icon.py" "$work/board.png" "$size" "$here/icons/${size}x${size}/zeltivor.png"
done
