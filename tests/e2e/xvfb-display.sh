# shellcheck shell=bash
# Shared by the scripts that show a window (sourced, not run): waits that are always bounded,
# an Xvfb of the script's own on a free display, and the end of both. Expects `work` (a folder)
# and `fail`; KEEP_WORK=1 keeps the work folder.

# Retries a command every tenth of a second until the given seconds have passed, however long
# the command itself takes.
wait_for() {
  local deadline=$((${EPOCHREALTIME/./} + $1 * 1000000))
  shift
  until "$@"; do
    ((${EPOCHREALTIME/./} < deadline)) || return 1
    sleep 0.1
  done
}

# Starts Xvfb with a screen of the given size (e.g. 1280x1024) and sets xvfb_pid and DISPLAY.
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" \
    2>"$work/xvfb.log" &
  xvfb_pid=$!
  # A busy machine's Xvfb has taken 15 s to start.
  wait_for 120 test -s "$work/display" ||
    fail "Xvfb wrote no display number in 120 s: $(cat "$work/xvfb.log")"
  DISPLAY=":$(head -n 1 "$work/display")"
  export DISPLAY
}

# Stops Xvfb once the script's own programs were stopped, and removes the work folder.
finish_display() {
  [[ -n $xvfb_pid ]] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  if [[ -n ${KEEP_WORK:-} ]]; then echo "work folder kept: $work"; else rm -rf "$work"; fi
}
