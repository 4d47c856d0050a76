# Shared by the window's test and measurement scripts (sourced, not run): a work folder, an
# Xvfb of its own on a free display with a window manager, the game started in a window, and
# waits that are always bounded. Expects `zeltivor` set to the game's binary; KEEP_WORK=1
# keeps the work folder; `screen_size` (e.g. 1920x1080) sets the size of the Xvfb screen.

work=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-window.XXXXXX")
# The player's own settings and statistics neither shape the run nor hear of it.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
game_pid=
xvfb_pid=
wm_pid=

cleanup() {
  stop_load
  [[ -n $game_pid ]] && kill -KILL "$game_pid" 2>/dev/null
  [[ -n $wm_pid ]] && kill "$wm_pid" 2>/dev/null
  finish_display
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $work/zeltivor.log ]]; then sed 's/^/  zeltivor says: /' "$work/zeltivor.log" >&2; fi
  exit 1
}
step() { echo "-- $*"; }
# shellcheck source=tests/e2e/xvfb-display.sh
source "$(dirname "${BASH_SOURCE[0]}")/xvfb-display.sh"

for tool in Xvfb openbox xprop xdotool xwininfo python3; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt lists its package)"
done

# In a sanitizer build, the leaks of the system libraries under SDL are not ours to fix.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/platform/sdl/system-library-leaks.supp"

step "starting Xvfb"
start_xvfb "${screen_size:-1280x1024}"

step "starting a window manager (fullscreen and focus are its business)"
openbox --sm-disable >"$work/openbox.log" 2>&1 &
wm_pid=$!
wm_running() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
wait_for 120 wm_running || fail "openbox set no _NET_SUPPORTING_WM_CHECK in 120 s: $(cat "$work/openbox.log")"

# Starts the game in a window with the given options, SIGINT at its default so that it reaches
# the game even from a script; sets game_pid and window. With `taskset_cores` set, the game runs
# on those cores only.
start_window() {
  SDL_DISKAUDIOFILE="$work/sound.raw" ${taskset_cores:+taskset -c "$taskset_cores"} python3 -c '
import os, signal, sys
signal.signal(signal.SIGINT, signal.SIG_DFL)
os.execv(sys.argv[1], sys.argv[1:])' "$zeltivor" --window "$@" 2>"$work/zeltivor.log" &
  game_pid=$!
  find_window() { window=$(xdotool search --onlyvisible --pid "$game_pid" --name '^ZELTIVOR$' 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 120 find_window || fail "no window titled ZELTIVOR appeared in 120 s"
  timeout 120 xdotool windowactivate --sync "$window" || fail "the window did not come to the front in 120 s"
}

# The first two cores of those this script may run on (one where it may run on one only), as a
# list for taskset: the machine's cores 0 and 1 may be another's or not this script's at all.
own_two_cores() {
  local allowed part first last cores=()
  allowed=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' "/proc/$$/status")
  IFS=, read -ra parts <<<"$allowed"
  for part in "${parts[@]}"; do
    first=${part%-*} last=${part#*-}
    while ((first <= last && ${#cores[@]} < 2)); do cores+=("$((first++))"); done
  done
  ((${#cores[@]} > 0)) || fail "cannot read the cores this script may run on: '$allowed'"
  local IFS=,
  echo "${cores[*]}"
}

# Keeps Xvfb and the window manager to two cores of this script's own, as on the CI machine,
# whatever this machine has, and starts the given number of busy processes there; sets
# `taskset_cores` so that the programs started next run there too. stop_load ends the busy
# processes, and whatever other load a script adds to load_pids.
load_pids=()
load_two_cores() {
  taskset_cores=$(own_two_cores)
  taskset -pc "$taskset_cores" "$xvfb_pid" >/dev/null && taskset -pc "$taskset_cores" "$wm_pid" >/dev/null ||
    fail "cannot keep Xvfb and the window manager to cores $taskset_cores"
  local busy
  for ((busy = 0; busy < $1; ++busy)); do
    taskset -c "$taskset_cores" bash -c 'while :; do :; done' &
    load_pids+=($!)
  done
}
stop_load() {
  local pid
  for pid in "${load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  load_pids=()
}

# How many of the game's timing reports (ZELTIVOR_REPORT_TIMINGS) begin with the given words.
timing_reports() { grep -c "^timing: $1" "$work/zeltivor.log"; }

# Waits for the game to end by itself, for at most the given seconds, and checks its exit code.
expect_exit() {
  local seconds=$1 expected=$2 why=$3
  wait_for "$seconds" bash -c "! kill -0 $game_pid 2>/dev/null" || fail "still running ${seconds}s after $why"
  wait "$game_pid"
  local code=$?
  game_pid=
  [[ $code == "$expected" ]] || fail "exit code $code after $why, expected $expected"
}

