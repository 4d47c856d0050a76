#!/usr/bin/env bash
# End-to-end test of the libretro core in RetroArch itself: Debian's retroarch under its own
# Xvfb (Mesa's software OpenGL, no sound device) loads the core with no content, shows the title
# page, takes keys typed into its window and plays a move; states saved and loaded through
# RetroArch's network command interface continue identically, from a key wait and from the
# middle of a drop (stepped frame by frame after loading); a damaged state is refused; the core
# option of the title flicker holds; the game's end ends RetroArch, which lists the opponent and
# the marks among the options it writes. The pictures are RetroArch's screenshots of the core's
# frames and the window's own pixels, compared pixel by pixel with the headless pictures of the
# same keys.
#
# Usage: tests/e2e/retroarch-e2e.sh PATH/TO/zeltivor_libretro.so PATH/TO/zeltivor
# The core's zeltivor_libretro.info must lie beside it. KEEP_WORK=1 keeps the work folder.
set -uo pipefail

usage="usage: retroarch-e2e.sh PATH/TO/zeltivor_libretro.so PATH/TO/zeltivor"
core=${1:?$usage}
zeltivor=${2:?$usage}
work=$(mktemp -d "${TMPDIR:-/tmp}/zeltivor-retroarch.XXXXXX")
retroarch_pid=
xvfb_pid=

cleanup() {
  [[ -n $retroarch_pid ]] && kill -KILL "$retroarch_pid" 2>/dev/null
  finish_display
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  if [[ -s $work/retroarch.log ]]; then
    echo "  the last lines RetroArch logged:" >&2
    tail -n 15 "$work/retroarch.log" | sed 's/^/  retroarch says: /' >&2
  fi
  exit 1
}
step() { echo "-- $*"; }

# shellcheck source=tests/e2e/xvfb-display.sh
source "$(dirname "$0")/xvfb-display.sh"
# shellcheck source=tests/e2e/retroarch-config.sh
source "$(dirname "$0")/retroarch-config.sh"

retroarch_needs retroarch Xvfb xdotool xwininfo python3 import convert compare identify
info=${core%.so}.info

step "headless references"
headless_picture() {
  "$zeltivor" --headless --keys "$1" --screenshot "$2" >/dev/null || fail "headless run of '$1' failed"
}
move_keys='{F1}{UP}{ESC}{ENTER}N4'
headless_picture '' "$work/title.png"
headless_picture "$move_keys" "$work/move.png"
headless_picture "${move_keys}5" "$work/second-move.png"
headless_picture "${move_keys}56" "$work/third-move.png"

step "starting Xvfb"
start_xvfb 1280x1024

# RetroArch finds a core's information (and so its save state support) only for a core in its
# cores folder: both go to folders of the test's own, as an installation puts them.
mkdir -p "$work/cores" "$work/info" "$work/screenshots" "$work/states" "$work/home"
cp "$core" "$work/cores/zeltivor_libretro.so" || fail "cannot copy the core into the work folder"
cp "$info" "$work/info/zeltivor_libretro.info" || fail "cannot copy the core's information"
command_port=$(python3 -c 'import socket; s = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')

# Nothing of the user's is read or written: a configuration of the test's own, HOME in the work
# folder. Game focus hands every key to the core and none to RetroArch's hotkeys (Escape would
# quit, F1 open the menu); the frame limiter keeps the core's frame rate without vsync or sound;
# when the core asks to end, RetroArch ends rather than showing its menu.
{
  retroarch_config "$work" "$command_port" 3.000000
  cat <<EOF
video_smooth = "false"
load_dummy_on_core_shutdown = "false"
savestate_file_compression = "false"
savestate_thumbnail_enable = "false"
state_slot = "0"
EOF
} >"$work/retroarch.cfg"
# The title page in one palette, as the headless picture has it.
echo 'zeltivor_title_flicker = "off"' >"$work/core-options.cfg"

# Sends commands to RetroArch's command interface, each a few frames after the one before: it
# takes the commands that arrive between two frames as pressed at once. With --reply first,
# prints the answer to the last.
send_command() {
  python3 - "$command_port" "$@" <<'PY'
import socket, sys, time
port, commands = int(sys.argv[1]), sys.argv[2:]
reply = commands[0] == "--reply"
connection = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
connection.settimeout(2)
for index, command in enumerate(commands[1:] if reply else commands):
    if index:
        time.sleep(0.05)
    connection.sendto(command.encode(), ("127.0.0.1", port))
if reply:
    try:
        print(connection.recv(4096).decode().strip())
    except OSError:
        sys.exit(1)
PY
}
status_is() { [[ $(send_command --reply GET_STATUS 2>/dev/null) == "GET_STATUS $1 "* ]]; }

# Starts RetroArch with the given configuration on the core, no content, and waits for its
# window (in `window`), given the keyboard.
start_retroarch() {
  HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" LIBGL_ALWAYS_SOFTWARE=1 \
    retroarch --verbose --config "$1" -L "$work/cores/zeltivor_libretro.so" \
    >"$work/retroarch.log" 2>&1 &
  retroarch_pid=$!
  wait_for 120 status_is PLAYING || fail "RetroArch did not answer GET_STATUS with PLAYING in 120 s after its start"
  find_window() { window=$(xdotool search --onlyvisible --pid "$retroarch_pid" 2>/dev/null | head -n 1); [[ -n $window ]]; }
  wait_for 120 find_window || fail "RetroArch showed no window in 120 s"
  timeout 120 xdotool windowfocus --sync "$window" || fail "RetroArch's window did not take the keyboard in 120 s"
}

step "RetroArch loads the core with no content"
start_retroarch "$work/retroarch.cfg"
grep -q 'Game Focus => ON' "$work/retroarch.log" || fail "RetroArch did not give the keyboard to the core"

# RetroArch's screenshot of the core's last frame, into the given file. On a busy machine it
# lets a request go unanswered now and then: one that brings nothing is sent again.
screenshot() {
  rm -f "$work"/screenshots/* "$work"/screenshots/.*png 2>/dev/null
  written() {
    local shot
    shot=$(find "$work/screenshots" -name '*.png' | head -n 1)
    [[ -n $shot ]] && identify "$shot" >/dev/null 2>&1 && mv "$shot" "$1"
  }
  asked_and_written() { send_command SCREENSHOT && wait_for 5 written "$1"; }
  wait_for 60 asked_and_written "$1"
}
# The screenshot as the core's 320 x 200 colours: a larger one is shrunk by its integer factor,
# alpha dropped; then the same pixels as the headless picture.
same_picture() {
  local size width height
  size=$(identify -format '%w %h' "$2") || return 1
  read -r width height <<<"$size"
  ((width % 320 == 0 && height % 200 == 0 && width / 320 == height / 200)) || return 1
  convert "$2" -alpha off -sample 320x200 "$work/shown.png" &&
    compare -metric AE "$1" "$work/shown.png" null: 2>/dev/null
}
# While a question waits the core draws its yes and no right of the board, yes white at x 284
# to 315, y 80 to 95: the picture left of them is the headless one.
same_picture_with_answers() {
  convert "$2" -alpha off -sample 320x200 "$work/shown.png" &&
    convert "$work/shown.png" -crop 284x200+0+0 +repage "$work/shown-left.png" &&
    convert "$1" -crop 284x200+0+0 +repage "$work/expected-left.png" &&
    compare -metric AE "$work/expected-left.png" "$work/shown-left.png" null: 2>/dev/null &&
    [[ $(convert "$work/shown.png" -format '%[hex:p{300,88}]' info:) == FFFFFF* ]]
}
running() { kill -0 "$retroarch_pid" 2>/dev/null; }
# Waits until RetroArch's screenshot shows the picture, for at most the given seconds; with
# `same_picture_with_answers` last, the picture of a question with the core's answers beside it.
wait_for_picture() {
  local expected=$1 seconds=$2 what=$3 same=${4:-same_picture}
  shows_expected() {
    running || fail "RetroArch ended while it should show $what"
    screenshot "$work/shot.png" && "$same" "$expected" "$work/shot.png"
  }
  rm -f "$work/shot.png"
  wait_for "$seconds" shows_expected || {
    [[ -f $work/shot.png ]] || fail "RetroArch wrote no screenshot in $seconds s while it should show $what"
    cp "$work/shot.png" "$work/last-shot.png"
    fail "RetroArch did not show $what in $seconds s (its last screenshot: $work/last-shot.png; KEEP_WORK=1 keeps it)"
  }
}
# The window as the player sees it: the 4:3 picture in the middle of the window, its full height,
# read back and sampled at the middle of each of the 320 x 200 pixels it shows.
window_shows() {
  local size width height shown_width
  size=$(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
  read -r width height <<<"$size"
  shown_width=$((height * 4 / 3))
  timeout 60 import -window "$window" "$work/window.png" 2>/dev/null &&
    convert "$work/window.png" -crop "${shown_width}x${height}+$(((width - shown_width) / 2))+0" \
      +repage -sample '320x200!' "$work/window-shown.png" &&
    compare -metric AE "$1" "$work/window-shown.png" null: 2>/dev/null
}
check_window_shows() {
  wait_for 120 window_shows "$1" ||
    fail "the ${size/ /x} window did not show $2 in 120 s (read back: $work/window.png; KEEP_WORK=1 keeps it)"
}
type_keys() { xdotool key --delay 40 "$@" || fail "xdotool could not type $*"; }

# Sends the commands, one of which saves or loads the state of the current slot (as "Saving" or
# "Loading" says), and waits until RetroArch logged that state. (A save over a state file also
# logs loading that file, into its undo buffer: each save takes a new slot.)
state_command() {
  local line="$1 state \"$work/states/" before
  shift
  before=$(grep -c -F "$line" "$work/retroarch.log")
  send_command "$@" || fail "cannot send $*"
  more_logged() { (($(grep -c -F "$line" "$work/retroarch.log") > before)); }
  wait_for 120 more_logged || fail "RetroArch did not log '$line…' in 120 s after $*"
}

step "the title page"
wait_for_picture "$work/title.png" 120 "the title page"
check_window_shows "$work/title.png" "the title page"

step "the core option that turns the title flicker off holds the title page in one palette"
# RetroArch writes the same frame as the same bytes: five seconds of its screenshots, as fast as
# it writes them, are all the title page's. (The flicker shows the other palette for a few frames
# at a time.)
screenshot "$work/steady.png" || fail "RetroArch wrote no screenshot of the title page in 60 s"
same_picture "$work/title.png" "$work/steady.png" || fail "RetroArch no longer shows the title page"
python3 - "$command_port" "$work/screenshots" "$work/steady.png" 2>"$work/steady.txt" <<'PY' ||
import os, socket, sys, time
port, folder = int(sys.argv[1]), sys.argv[2]
with open(sys.argv[3], "rb") as reference_file:
    reference = reference_file.read()
connection = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
def written_screenshot():
    for name in os.listdir(folder):
        with open(os.path.join(folder, name), "rb") as shot_file:
            shot = shot_file.read()
        if shot.endswith(b"IEND\xaeB`\x82"):
            os.remove(os.path.join(folder, name))
            return shot
    return None
shots, end = 0, time.monotonic() + 5
while time.monotonic() < end:
    deadline = time.monotonic() + 60
    asked = 0
    while (shot := written_screenshot()) is None:
        if time.monotonic() > deadline:
            sys.exit(f"RetroArch wrote no screenshot in 60 s of asking (after {shots} that did come)")
        # A request left unanswered (as a busy RetroArch does now and then) is sent again.
        if time.monotonic() > asked + 5:
            connection.sendto(b"SCREENSHOT", ("127.0.0.1", port))
            asked = time.monotonic()
        time.sleep(0.005)
    shots += 1
    if shot != reference:
        with open(os.path.join(os.path.dirname(folder), "changed.png"), "wb") as changed:
            changed.write(shot)
        sys.exit(f"the title page changed with its flicker off: screenshot {shots} differs ({os.path.dirname(folder)}/changed.png)")
print(f"   {shots} screenshots in 5 s, all the title page")
PY
  fail "$(cat "$work/steady.txt")"

step "keys typed into the window play a move"
# F1, Up, Escape and Enter end the four title pages (none of them is RetroArch's), Shift+N lets
# the computer begin, 4 plays the fourth column.
type_keys F1 Up Escape Return shift+n 4
wait_for_picture "$work/move.png" 120 "the game after $move_keys"
check_window_shows "$work/move.png" "the game after $move_keys"

step "a state saved at a key wait and loaded again continues identically"
state_command Saving SAVE_STATE
type_keys 5
wait_for_picture "$work/second-move.png" 120 "the game after ${move_keys}5, before loading the state"
state_command Loading LOAD_STATE
wait_for_picture "$work/move.png" 120 "the game after $move_keys again, once the state was loaded"
type_keys 5
wait_for_picture "$work/second-move.png" 120 "the game after ${move_keys}5, after loading the state"

step "a state saved in the middle of a drop continues identically"
# RetroArch 1.14 saves and loads no state while paused. The key is pressed while it is paused
# and held until the state is saved a few frames after it runs on, with the checker in the air
# (the core polls the keyboard at each frame, and sees no key typed and let go between two);
# loaded, it is paused a few frames later.
send_command STATE_SLOT_PLUS PAUSE_TOGGLE || fail "cannot send STATE_SLOT_PLUS PAUSE_TOGGLE"
wait_for 120 status_is PAUSED || fail "RetroArch did not answer GET_STATUS with PAUSED in 120 s"
xdotool keydown 6 || fail "xdotool could not press 6"
state_command Saving PAUSE_TOGGLE SAVE_STATE
xdotool keyup 6 || fail "xdotool could not let go of 6"
wait_for_picture "$work/third-move.png" 120 "the game after ${move_keys}56, before loading the state" \
  same_picture_with_answers
state_command Loading LOAD_STATE PAUSE_TOGGLE
wait_for 120 status_is PAUSED || fail "RetroArch did not answer GET_STATUS with PAUSED in 120 s after loading"
# Frame by frame from there: a checker still in the air, that moves.
in_air() {
  ! same_picture "$work/second-move.png" "$1" && ! same_picture_with_answers "$work/third-move.png" "$1"
}
falling=0
for ((frame = 1; frame <= 10 && !falling; ++frame)); do
  send_command FRAMEADVANCE || fail "cannot send FRAMEADVANCE"
  screenshot "$work/frame-$frame.png" || fail "RetroArch wrote no screenshot of frame $frame after loading the state in 60 s"
  if ((frame > 1)) && in_air "$work/frame-$frame.png" &&
    ! compare -metric AE "$work/frame-$((frame - 1)).png" "$work/frame-$frame.png" null: 2>/dev/null; then
    falling=1
  fi
done
((falling)) || fail "the frames after loading the state show no checker falling ($work/frame-*.png)"
send_command PAUSE_TOGGLE || fail "cannot send PAUSE_TOGGLE"
wait_for_picture "$work/third-move.png" 120 "the game after ${move_keys}56, after loading the state" \
  same_picture_with_answers

step "a damaged state is refused and the game plays on"
# One byte of the frame count in the core's part of the state file changed: the state's
# checksum no longer matches.
damaged=$(find "$work/states" -name '*.state1' | head -n 1)
[[ -f $damaged ]] || fail "no state file of slot 1 in $work/states"
core_part=$(grep -obUa ZLTV "$damaged" | head -n 1 | cut -d: -f1)
[[ -n $core_part ]] || fail "the core's state is not in $damaged"
printf '\xff' | dd of="$damaged" bs=1 seek=$((core_part + 12)) conv=notrunc status=none ||
  fail "cannot damage $damaged"
failed_before=$(grep -c 'Failed to load state' "$work/retroarch.log")
send_command LOAD_STATE || fail "cannot send LOAD_STATE"
refused() { (($(grep -c 'Failed to load state' "$work/retroarch.log") > failed_before)); }
wait_for 120 refused || fail "RetroArch did not log 'Failed to load state' for the damaged state in 120 s"
grep -F '[libretro' "$work/retroarch.log" | tail -n 1 | sed 's/^/   the core said: /'
wait_for_picture "$work/third-move.png" 120 "the game after ${move_keys}56 still, after the damaged state" \
  same_picture_with_answers

step "the game's own end closes RetroArch"
# The computer has won; N to "PLAY AGAIN?" ends the program, and the core asks RetroArch to end.
type_keys shift+n
ended() { ! running; }
wait_for 120 ended || fail "RetroArch still ran 120 s after the game ended"
grep -qF '[Environ]: SHUTDOWN' "$work/retroarch.log" || fail "RetroArch ended, but the core did not ask it to"
wait "$retroarch_pid"
code=$?
retroarch_pid=
((code == 0)) || fail "RetroArch exited with $code after the game ended"

step "RetroArch offers the opponent and the marks among the core's options"
# As it closes, it writes every option the core declared into the options file, with its value.
for option in 'zeltivor_opponent = "classic"' 'zeltivor_marked_checkers = "off"'; do
  grep -qxF "$option" "$work/core-options.cfg" || fail "RetroArch's core options file has no $option"
done

step "without game focus, a click plays the column under the pointer and yes answers"
# Game focus grabs the mouse, and RetroArch's pointer then no longer follows it: the mouse
# plays with game focus off. Four clicks on the fifth column turn the four title pages, a click
# on the yes the core shows beside the board lets the player begin, and one more click plays
# the player's checker in the fifth column.
sed 's/^input_auto_game_focus = .*/input_auto_game_focus = "0"/' "$work/retroarch.cfg" >"$work/mouse.cfg"
headless_picture 5555 "$work/who-first.png"
headless_picture 5555y5 "$work/clicked.png"
start_retroarch "$work/mouse.cfg"
wait_for_picture "$work/title.png" 120 "the title page, without game focus"
read -r width height < <(xwininfo -id "$window" | awk '/Width:/ {w = $2} /Height:/ {h = $2} END {print w, h}')
# The middle of the picture's pixel (x, y) in the 4:3 picture that fills the window's height in
# its middle.
click_picture() {
  xdotool mousemove --window "$window" $(((width - height * 4 / 3) / 2 + (2 * $1 + 1) * height * 4 / 3 / 640)) \
    $(((2 * $2 + 1) * height / 400)) mousedown 1 sleep 0.2 mouseup 1 sleep 0.3 || fail "xdotool could not click"
}
for _ in 1 2 3 4; do click_picture 170 100; done
wait_for_picture "$work/who-first.png" 120 "the first question with yes and no" same_picture_with_answers
click_picture 300 88
click_picture 170 100
wait_for_picture "$work/clicked.png" 120 "the game after clicks on the title pages, yes and the fifth column"
kill "$retroarch_pid" 2>/dev/null
wait "$retroarch_pid" 2>/dev/null
retroarch_pid=

echo "retroarch end-to-end: all checks passed"
