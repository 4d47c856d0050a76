#!/usr/bin/env bash
# Plays the same few hundred scripted headless runs with two builds of zeltivor and fails on the
# first difference in their traces, final pictures or pictures at every key wait. Used to show
# that a change meant to keep behaviour keeps it.
#   compare-headless-runs.sh OLD_BINARY NEW_BINARY [RUNS]
set -euo pipefail
old=$1
new=$2
runs=${3:-300}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Key scripts: every first mover, games played to every result, replays, keys that name no
# column, full columns, special keys, and runs that stop at every kind of wait.
python3 - "$runs" >"$work/scripts" <<'PY'
import random, sys
runs = int(sys.argv[1])
rng = random.Random(20261220)
specials = ["{ENTER}", "{ESC}", "{F1}", "{F10}", "{UP}", "{DEL}", "{{", "{TAB}", "{BACKSPACE}"]
def game_keys():
    keys = [rng.choice("abcxyz ") for _ in range(4)]            # the title pages
    keys.append(rng.choice(["n", "N", "y", "Y", "x", "{ENTER}"]))  # who moves first
    for _ in range(rng.randint(3, 40)):
        r = rng.random()
        if r < 0.8:
            keys.append(str(rng.randint(1, 8)))
        elif r < 0.9:
            keys.append(rng.choice("09aq-"))
        else:
            keys.append(rng.choice(specials))
    return keys
# Whole games known to end in a tie either way, a human win and a win with the last cell.
known = ["y73471866654254164361373712216488", "n71754385337474571188712222666881",
         "y86268776584745433371432222111186", "y772117854151226"]
for game in known:
    print("abcd" + game + "n")
    print("abcd" + game + "y" + "".join(game_keys()) + "n")
for run in range(runs - 2 * len(known)):
    keys = []
    for game in range(rng.randint(1, 3)):
        keys += game_keys()
        keys.append(rng.choice(["y", "Y", "y", "n"]))  # play again?
    if run % 7 == 0:
        keys = keys[: rng.randint(0, len(keys))]       # stop anywhere
    print("".join(keys))
PY

count=0
while IFS= read -r keys; do
  count=$((count + 1))
  for side in old new; do
    binary=$old
    [ "$side" = new ] && binary=$new
    mkdir -p "$work/$side/$count/waits"
    "$binary" --headless --keys "$keys" --trace --screenshot "$work/$side/$count/last.png" \
      --screenshots "$work/$side/$count/waits" >"$work/$side/$count/trace" 2>&1 || echo "exit $?" >>"$work/$side/$count/trace"
  done
  if ! diff -r "$work/old/$count" "$work/new/$count" >/dev/null; then
    echo "run $count differs: --keys '$keys'" >&2
    diff -r "$work/old/$count" "$work/new/$count" | head -20 >&2 || true
    exit 1
  fi
done <"$work/scripts"
pictures=$(find "$work/new" -name '*.png' | wc -l)
results=$(grep -hoE 'W I N[^"]*|T I E[^"]*' "$work"/new/*/trace | sort | uniq -c | tr -s ' ' | paste -sd ';' || true)
echo "$count runs identical: traces and $pictures pictures ($results)"
