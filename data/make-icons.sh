#!/usr/bin/env bash
# Makes the desktop icons in data/icons from the game's own picture: the human plays column 7
# first, so a resting human checker sits at the bottom of column 7 when the keys run out.
# The checker is scaled by whole pixels, rows stretched 6:5 as the 4:3 screen shows them, centred
# on a transparent square; black becomes transparent.
# Usage: data/make-icons.sh PATH/TO/zeltivor
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
program=${1:?usage: make-icons.sh PATH/TO/zeltivor}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$program" --headless --keys "aaaaY7" --screenshot "$work/board.png"

# The hole at the bottom of column 7, from the left of its ring to the right.
hole_width=37 hole_height=21 hole_left=216 hole_top=163
for size in 48 128 256; do
  scale=$((size / hole_width))
  width=$((hole_width * scale))
  height=$((hole_height * scale * 6 / 5))
  # Icon row y shows hole row 5y / (6 x scale), rounded down: every row repeated 6 x scale times,
  # then every fifth of those kept, from the first (the sample offset of 10% picks it).
  mkdir -p "$here/icons/${size}x${size}"
  convert "$work/board.png" -crop "${hole_width}x${hole_height}+${hole_left}+${hole_top}" +repage \
    -transparent black -define sample:offset=10 \
    -sample "${width}x$((hole_height * scale * 6))!" -crop "${width}x$((height * 5))+0+0" +repage \
    -sample "${width}x${height}!" \
    -background none -extent "${size}x${size}-$(((size - width) / 2))-$(((size - height) / 2))" \
    -strip "PNG32:$here/icons/${size}x${size}/zeltivor.png"
done
