#!/usr/bin/env bash
# The window's figures side by side with a minimal SDL program, in one run under one Xvfb:
#  - the cost of showing one picture, against a minimal SDL program that streams the same
#    320 x 200 texture to the same window size: fullscreen on a 1920 x 1080 screen and in the
#    game's first window there (1280 x 960), each repeated, with the minimum and median of the
#    time per picture and the game's ratio to the reference (bench/window_show_bench);
#  - in the game's first window, the game against bench/minimal_window_reference doing the same
#    the plain way, both sounding through SDL's disk audio driver: the CPU used over 10 s while
#    the title page flickers and over 10 s while waiting for a key, then ten drops: from the key
#    to the device getting the first sample, how far the sound trails its pictures (the mean
#    over each sound), and the spacing of the falling checker's frames.
#
# Usage: bench/scripts/window-figures.sh BUILD   (a tree with the benchmarks, e.g. build-bench)
# SCREEN_SIZE (1920x1080 unless set) is the size of the Xvfb screen. With LOAD_PROCESSES=N, the
# title page, key wait and drops of both programs are played with Xvfb, the window manager and
# the program kept to two cores beside N busy processes.
set -uo pipefail

build=${1:?usage: window-figures.sh BUILD}
bench=$build/bench/window_show_bench
reference=$build/bench/minimal_window_reference
zeltivor=$build/src/zeltivor
for program in "$bench" "$reference" "$zeltivor"; do
  [[ -x $program ]] || { echo "FAIL: $program is missing (configure with benchmarks)" >&2; exit 1; }
done
here=$(cd "$(dirname "$0")" && pwd)
screen_size=${SCREEN_SIZE:-1920x1080}
# shellcheck source=tests/e2e/window-session.sh
source "$here/../../tests/e2e/window-session.sh"
# shellcheck source=bench/scripts/cpu-share.sh
source "$here/cpu-share.sh"

for size in fullscreen window; do
  step "one picture shown, $size, 5 repetitions"
  windowed=
  [[ $size == window ]] && windowed=1
  env ${windowed:+ZELTIVOR_BENCH_WINDOWED=1} "$bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true --benchmark_format=csv 2>/dev/null >"$work/$size.csv" ||
    fail "window_show_bench failed at $size"
  awk -F, -v size="$size" '
    $1 ~ /_(min|median)"?$/ {
      name = $1; gsub(/"/, "", name); split(name, part, "_")
      real[part[1], part[2]] = $3; cpu[part[1], part[2]] = $4
    }
    END {
      printf "  %-18s %12s %12s %12s %12s\n", "", "real min", "real median", "CPU min", "CPU median"
      for (i = 1; i <= 2; ++i) {
        p = i == 1 ? "MinimalSdlProgram" : "GameWindow"
        printf "  %-18s %9.2f ms %9.2f ms %9.2f ms %9.2f ms\n", p, real[p, "min"], real[p, "median"], cpu[p, "min"], cpu[p, "median"]
      }
      printf "  game / reference (median CPU): %.2f\n", cpu["GameWindow", "median"] / cpu["MinimalSdlProgram", "median"]
    }' "$work/$size.csv"
done

export SDL_AUDIODRIVER=disk ZELTIVOR_REPORT_TIMINGS=1
moves=(1 8 1 8 2 7 2 7 3 6)

# Starts the reference like start_window starts the game; sets game_pid and window.
start_reference() {
  SDL_DISKAUDIOFILE="$work/sound.raw" ${taskset_cores:+taskset -c "$taskset_cores"} "$reference" 2>"$work/zeltivor.log" &
  game_pid=$!
  find_reference() { window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^REFERENCE$' 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 10 find_reference || fail "no window titled REFERENCE appeared"
  timeout 10 xdotool windowactivate --sync "$window" || fail "cannot bring the window to the front"
}

# Plays the title page, a key wait and ten drops in one program; its report goes to $1.log and
# its CPU shares to $1.cpu; $2 is its status on SIGTERM.
play_drops() {
  local name=$1 terminated=$2 first_keys=$3
  sleep 1
  local flicker waiting
  flicker=$(cpu_percent "$game_pid" 10)
  xdotool key --delay 200 $first_keys || fail "xdotool could not type"
  sleep 1
  waiting=$(cpu_percent "$game_pid" 10)
  for move in "${moves[@]}"; do
    xdotool key "$move" || fail "xdotool could not type"
    sleep 1.5
  done
  kill "$game_pid"
  expect_exit 3 "$terminated" "SIGTERM"
  cp "$work/zeltivor.log" "$work/$name.log"
  echo "$flicker $waiting" >"$work/$name.cpu"
}

if ((${LOAD_PROCESSES:-0} > 0)); then
  step "Xvfb, the window manager and the programs on two cores, beside $LOAD_PROCESSES busy processes"
  load_two_cores "$LOAD_PROCESSES"
fi
step "the game in its first window: title page, key wait, ten drops"
start_window
play_drops game 143 "a a a a b"
step "the minimal SDL program in a window of the same size: the same"
start_reference
play_drops reference 0 "a"

# Median and highest of the figures of the report lines that start with the given words.
median_and_most() {
  grep "^timing: $1" "$2" | awk '{print $(NF - 1)}' | sort -g |
    awk '{v[NR] = $1} END {if (NR) printf "median %.1f ms, at most %.1f (%d)", v[int((NR + 1) / 2)], v[NR], NR; else printf "none"}'
}

# The spacing of the falling checker's frames: frames less than 100 ms apart, in runs of three
# or more (the title page's flashes come in twos): median, least, most, how many came sooner
# than a refresh less 2 ms or later than a refresh and 2 ms (16.7 +- 2 ms at 60 Hz), and how
# many were two in one refresh (under half a refresh apart) or skipped one (over one and a half).
frame_spacing() {
  awk '
    function flush(i) { if (length_ >= 2) for (i = 1; i <= length_; ++i) print gap[i]; length_ = 0 }
    /^timing: frame shown at/ {
      t = $(NF - 1)
      if (count++ && t - last < 100) gap[++length_] = t - last; else flush()
      last = t
    }
    END { flush() }' "$1" | sort -g |
    awk '{v[NR] = $1; if ($1 < 14.7) ++soon; if ($1 > 18.7) ++late; if ($1 < 8.3) ++twice; if ($1 > 25) ++skipped}
      END {printf "median %.2f ms, %.2f to %.2f; of %d, %d sooner than 14.7 ms, %d later than 18.7 ms; %d two in one refresh, %d a refresh skipped", v[int((NR + 1) / 2)], v[1], v[NR], NR, soon, late, twice, skipped}'
}

step "figures: game | minimal SDL program"
for name in game reference; do
  read -r flicker waiting <"$work/$name.cpu"
  echo "  $name:"
  echo "    CPU while the title page flickers: $flicker % of one core"
  echo "    CPU while waiting for a key: $waiting % of one core"
  echo "    key to first sample: $(median_and_most 'key to first sample' "$work/$name.log")"
  echo "    sound behind picture (mean over each sound): $(median_and_most 'sound behind picture' "$work/$name.log")"
  echo "    frame spacing in the drops: $(frame_spacing "$work/$name.log")"
  echo "    key to picture: $(median_and_most 'key to picture' "$work/$name.log")"
done
