#!/usr/bin/env bash
# End-to-end test of the libretro core in RetroArch's netplay: two Debian retroarch instances
# under one Xvfb, each with a configuration folder of its own, the one hosting on 127.0.0.1 and
# the other connected to it. Keys typed on the host's keyboard and a click of its mouse play a
# game; at every key wait both show the same picture, the headless game's for
# the same keys. Netplay carries no pointer: the click plays nothing on either, and the core says
# so once. RetroArch's frame checksums, exchanged every few frames, never part.
#
# Usage: tests/e2e/retroarch-netplay-e2e.sh PATH/TO/zeltivor_libretro.so PATH/TO/zeltivor
# The core's zeltivor_libretro.info must lie beside it. KEEP_WORK=1 keeps the work folder.
set -uo pipefail

usage="usage: retroarch-netplay-e2e.sh PATH/TO/zeltivor_libretro.so PATH/TO/zeltivor"
core=${1:?$usage}
zeltivor=${2:?$usage}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-netplay.XXXXXX")
declare -A pid=() command_port=() window=()
xvfb_pid=

cleanup() {
  local peer
  for peer in "${!pid[@]}"; do kill -KILL "${pid[$peer]}" 2>/dev/null; done
  finish_display
}
trap cleanup EXIT

fail() {
  local peer
  echo "FAIL: $*" >&2
  for peer in host client; do
    [[ -s $work/$peer.log ]] || continue
    echo "  the last lines the $peer logged:" >&2
    tail -n 8 "$work/$peer.log" | sed "s/^/  $peer says: /" >&2
  done
  exit 1
}
step() { echo "-- $*"; }

# shellcheck source=tests/e2e/xvfb-display.sh
source "$(dirname "$0")/xvfb-display.sh"
# shellcheck source=tests/e2e/retroarch-config.sh
source "$(dirname "$0")/retroarch-config.sh"

retroarch_needs retroarch Xvfb xdotool python3 convert compare identify
info=${core%.so}.info

# The title pages by the keyboard, Shift+N lets the computer begin, 4, a click on the fifth
# column (which netplay does not carry), 4 and 6.
step "headless references"
keys='{F1}{UP}{ESC}{ENTER}N446'
"$zeltivor" --headless --keys "$keys" --screenshots "$work/expected" >/dev/null ||
  fail "headless run of '$keys' failed"
waits=$(find "$work/expected" -name '*.png' | wc -l)
((waits == 9)) || fail "the headless run of '$keys' has $waits key waits, not 9"
question_wait=5 # who goes first: the core shows its yes and no beside the board

free_port() {
  python3 -c 'import socket, sys
s = socket.socket(socket.AF_INET, getattr(socket, sys.argv[1]))
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])' "$1"
}
netplay_port=$(free_port SOCK_STREAM)

# Each peer's own configuration, cores folder and HOME: nothing of the user's is read or written.
# As in the single RetroArch test: game focus hands the keyboard to the core, the frame limiter
# keeps the frame rate, and a window without the keyboard runs on. The host asks for port 2,
# set to the keyboard, besides the pad; the client watches.
write_config() {
  local peer=$1
  mkdir -p "$work/$peer/cores" "$work/$peer/info" "$work/$peer/screenshots" "$work/$peer/home"
  cp "$core" "$work/$peer/cores/zeltivor_libretro.so" || fail "cannot copy the core for the $peer"
  cp "$info" "$work/$peer/info/zeltivor_libretro.info" || fail "cannot copy the core's information"
  command_port[$peer]=$(free_port SOCK_DGRAM)
  {
    retroarch_config "$work/$peer" "${command_port[$peer]}" 2.000000
    cat <<EOF
netplay_ip_port = "$netplay_port"
netplay_nickname = "$peer"
netplay_public_announce = "false"
netplay_use_mitm_server = "false"
netplay_check_frames = "10"
input_remapping_directory = "$work/$peer/remaps"
netplay_request_device_p1 = "true"
netplay_request_device_p2 = "true"
EOF
  } >"$work/$peer/retroarch.cfg"
  # The title page in one palette, as the headless picture has it.
  echo 'zeltivor_title_flicker = "off"' >"$work/$peer/core-options.cfg"
  # RetroArch 1.14 takes a port's device type from the core's remap file, not its configuration.
  mkdir -p "$work/$peer/remaps/Zeltivor"
  echo 'input_libretro_device_p2 = "3"' >"$work/$peer/remaps/Zeltivor/Zeltivor.rmp"
}
write_config host
write_config client
echo 'netplay_start_as_spectator = "true"' >>"$work/client/retroarch.cfg"

# Sends a command to a peer's command interface; with --reply, prints its answer.
send_command() {
  python3 - "${command_port[$1]}" "${@:2}" <<'PY'
import socket, sys
port, commands = int(sys.argv[1]), sys.argv[2:]
reply = commands[0] == "--reply"
connection = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
connection.settimeout(2)
connection.sendto(commands[-1].encode(), ("127.0.0.1", port))
if reply:
    try:
        print(connection.recv(4096).decode().strip())
    except OSError:
        sys.exit(1)
PY
}
playing() { [[ $(send_command "$1" --reply GET_STATUS 2>/dev/null) == "GET_STATUS PLAYING "* ]]; }
logged() { grep -qF -- "$2" "$work/$1.log"; }

# Starts a peer with its configuration and the netplay arguments, and waits for its window.
start_peer() {
  local peer=$1
  shift
  HOME="$work/$peer/home" XDG_CONFIG_HOME="$work/$peer/home/.config" LIBGL_ALWAYS_SOFTWARE=1 \
    retroarch --verbose --config "$work/$peer/retroarch.cfg" \
    -L "$work/$peer/cores/zeltivor_libretro.so" "$@" >"$work/$peer.log" 2>&1 &
  pid[$peer]=$!
  wait_for 120 playing "$peer" || fail "the $peer did not answer GET_STATUS with PLAYING in 120 s"
  find_window() {
    window[$peer]=$(xdotool search --onlyvisible --pid "${pid[$peer]}" 2>/dev/null | head -n 1)
    [[ -n ${window[$peer]} ]]
  }
  wait_for 120 find_window || fail "the $peer showed no window in 120 s"
}

# A peer's screenshot of the core's last frame, into the given file; a request that brings
# nothing (a busy RetroArch lets one go now and then) is sent again.
screenshot() {
  local peer=$1 into=$2
  rm -f "$work/$peer"/screenshots/* 2>/dev/null
  written() {
    local shot
    shot=$(find "$work/$peer/screenshots" -name '*.png' | head -n 1)
    [[ -n $shot ]] && identify "$shot" >/dev/null 2>&1 && mv "$shot" "$into"
  }
  asked_and_written() { send_command "$peer" SCREENSHOT && wait_for 5 written; }
  wait_for 60 asked_and_written
}
# The screenshot as the core's 320 x 200 colours against the headless picture; at a question,
# the picture left of the core's yes and no (x 284 on) and its white yes.
same_picture() {
  local expected=$1 shot=$2 shown=${2%.png}-shown.png
  convert "$shot" -alpha off -sample 320x200 "$shown" || return 1
  if [[ ${3:-} == question ]]; then
    convert "$shown" -crop 284x200+0+0 +repage "$shown.left.png" &&
      convert "$expected" -crop 284x200+0+0 +repage "$shown.expected-left.png" &&
      compare -metric AE "$shown.expected-left.png" "$shown.left.png" null: 2>/dev/null &&
      [[ $(convert "$shown" -format '%[hex:p{300,88}]' info:) == FFFFFF* ]]
  else
    compare -metric AE "$expected" "$shown" null: 2>/dev/null
  fi
}
# Waits until both peers show the picture of the key wait.
both_show_wait() {
  local wait=$1 expected kind='' peer
  expected=$(printf '%s/expected/%04d.png' "$work" "$wait")
  ((wait == question_wait)) && kind=question
  for peer in host client; do
    shows() {
      kill -0 "${pid[$peer]}" 2>/dev/null || fail "the $peer ended while it should show key wait $wait"
      screenshot "$peer" "$work/$peer-shot.png" && same_picture "$expected" "$work/$peer-shot.png" "$kind"
    }
    wait_for 120 shows || {
      cp "$work/$peer-shot.png" "$work/$peer-wait-$wait.png" 2>/dev/null
      fail "the $peer did not show key wait $wait in 120 s (its last screenshot: $work/$peer-wait-$wait.png; KEEP_WORK=1 keeps it)"
    }
  done
}
# A key pressed on the host's keyboard and held a moment, as a hand does: the core sees the keys
# held at each frame, and a key let go within the same frame would be missed.
press() {
  xdotool windowfocus --sync "${window[host]}" keydown "$1" sleep 0.15 keyup "$1" ||
    fail "xdotool could not press $1"
}

step "starting Xvfb"
start_xvfb 1600x1024

step "the host begins netplay, and the client connects to it"
start_peer host --host
wait_for 120 logged host "You have joined with input devices 1, 2" ||
  fail "the host did not take the pad's and the keyboard's ports in 120 s"
start_peer client --connect 127.0.0.1
wait_for 120 logged client 'Connected to: "host"' || fail "the client did not connect in 120 s"
wait_for 120 logged host 'Got connection from: "client"' || fail "the host saw no client in 120 s"
timeout 120 xdotool windowfocus --sync "${window[host]}" ||
  fail "the host's window did not take the keyboard in 120 s"

step "the keyboard turns the title pages on both"
both_show_wait 1
press F1
both_show_wait 2
press Up
both_show_wait 3
press Escape
both_show_wait 4
press Return
both_show_wait 5

step "Shift+N and 4 from the keyboard play on both"
press shift+n
both_show_wait 6
press 4
both_show_wait 7

step "a click plays nothing in netplay; 4 after it plays the fourth column on both"
read -r width height < <(xwininfo -id "${window[host]}" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
# The fifth column's middle, in the 4:3 picture that fills the window's height in its middle.
xdotool mousemove --window "${window[host]}" $(((width - height * 4 / 3) / 2 + 170 * height * 4 / 3 / 320)) \
  $((height / 2)) mousedown 1 sleep 0.15 mouseup 1 || fail "xdotool could not click"
press 4
both_show_wait 8

step "6 from the keyboard plays on both"
press 6
both_show_wait 9

step "the core said once what netplay does not carry, and the peers never parted"
for peer in host client; do
  said=$(grep -c 'netplay carries no pointer' "$work/$peer.log")
  ((said == 1)) || fail "the $peer's core said $said times that netplay carries no pointer"
  ! logged "$peer" 'netplay carries the keyboard only' ||
    fail "the $peer's core found no keyboard port"
  ! grep -i -E 'desync|crcs? mismatch' "$work/$peer.log" | head -n 3 | grep . ||
    fail "the $peer's RetroArch found the peers' frames parted"
done

echo "retroarch netplay end-to-end: all checks passed"
