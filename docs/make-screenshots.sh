#!/usr/bin/env bash
# Makes the README's screenshots from headless runs, shaped as the window shows them by default:
# three times enlarged with sharp pixel edges, then stretched to the monitor's 4:3 (960 x 720).
#
# Usage: docs/make-screenshots.sh BUILD/src/zeltivor [FOLDER]   (default docs/screenshots)
set -euo pipefail
zeltivor=${1:?usage: make-screenshots.sh ZELTIVOR [FOLDER]}
root=$(cd "$(dirname "$0")/.." && pwd)
folder=${2:-$root/docs/screenshots}
command -v convert >/dev/null || { echo "convert (imagemagick) is missing" >&2; exit 1; }
mkdir -p "$folder"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# name and key script: the picture is the one at the end of the run, when the keys ran out.
shots=(
  "title:"                              # the first title page
  "game:abcdy18182727"                  # the human moves first; eight moves each
  "result:abcdy2363776544"              # four brown checkers on a diagonal: the human wins
)
for shot in "${shots[@]}"; do
  name=${shot%%:*}
  keys=${shot#*:}
  "$zeltivor" --headless --keys "$keys" --screenshot "$scratch/$name.png" >/dev/null
  convert "$scratch/$name.png" -sample 300% -filter Triangle -resize '960x720!' \
    -define png:exclude-chunks=date,time "$folder/$name.png"
  echo "$folder/$name.png"
done
