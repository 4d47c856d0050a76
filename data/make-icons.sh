#!/usr/bin/env bash
# Renders the PNG icons from the one picture of four checkers, data/icons/zeltivor.svg, with
# rsvg-convert (librsvg2-bin):
#   make-icons.sh hicolor OUT SIZE...  OUT/SIZExSIZE/apps/zeltivor.png, as the icon theme has them
#   make-icons.sh page OUT             OUT/icon-192.png, OUT/icon-512.png, OUT/icon-maskable-512.png
# The maskable icon keeps the checkers inside the circle of 40% of its width that every mask
# leaves visible; its black ground fills the rest, as the picture's own does.
set -euo pipefail
usage="usage: make-icons.sh hicolor OUT SIZE... | make-icons.sh page OUT"
source=$(cd "$(dirname "$0")" && pwd)/icons/zeltivor.svg
[ $# -ge 2 ] || { echo "$usage" >&2; exit 2; }
kind=$1
out=$2
shift 2

render() {  # SIZE FILE
  rsvg-convert --width "$1" --height "$1" --output "$2" "$source"
}

case $kind in
  hicolor)
    [ $# -gt 0 ] || { echo "$usage" >&2; exit 2; }
    for size in "$@"; do
      mkdir -p "$out/${size}x${size}/apps"
      render "$size" "$out/${size}x${size}/apps/zeltivor.png"
    done
    ;;
  page)
    [ $# -eq 0 ] || { echo "$usage" >&2; exit 2; }
    mkdir -p "$out"
    render 192 "$out/icon-192.png"
    render 512 "$out/icon-512.png"
    # The checkers reach 3.73 of the picture's 8 units from its centre: at 432 of 512 pixels
    # that is 201, inside the safe circle's 205.
    rsvg-convert --width 432 --height 432 --page-width 512 --page-height 512 --left 40 --top 40 \
      --background-color black --output "$out/icon-maskable-512.png" "$source"
    ;;
  *) echo "$usage" >&2; exit 2 ;;
esac
