#!/usr/bin/env bash
# End-to-end test of the window: a real window under its own Xvfb, keys typed into it, its
# pixels read back and compared with the headless picture of the same keys, its sound captured
# through SDL's disk audio driver and checked tone by tone against the headless trace; then
# the ways out (closing the window, SIGTERM, SIGINT) and the runs without sound or display.
#
# Usage: tests/e2e/window-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK
# Set KEEP_WORK=1 to keep the work folder with the pictures and the sound.
set -uo pipefail

zeltivor=${1:?usage: window-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK}
capture_check=${2:?usage: window-e2e.sh ZELTIVOR SDL_CAPTURE_CHECK}
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=tests/e2e/window-session.sh
source "$here/window-session.sh"
for tool in import convert compare identify; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt lists its package)"
done

# The same sound format the speaker asks for; the disk driver takes it as it is.
export SDL_AUDIODRIVER=disk
sample_rate=32000

capture() { timeout 60 import -window "$window" "$1" 2>/dev/null; }
# Exactly the same pixels, or within a colour distance when a fuzz (e.g. 10%) is given.
same_picture() { compare -metric AE ${3:+-fuzz "$3"} "$1" "$2" null: 2>/dev/null; }

# The headless picture at three times its size, as --square-pixels shows it in a 960 x 600
# window, and the same picture in the other palette.
expected_picture() {
  convert "$1" -sample 300% "$2"
  convert "$2" -fill '#00AAAA' -opaque '#00AA00' -fill '#AA00AA' -opaque '#AA0000' \
    -fill '#AAAAAA' -opaque '#AA5500' "${2%.png}-other-palette.png"
}

# Waits until the window shows the picture, reading it back at most the given seconds.
wait_for_picture() {
  local expected=$1 seconds=$2 what=$3 fuzz=${4:-}
  shows_expected() { capture "$work/window.png" && same_picture "$expected" "$work/window.png" "$fuzz"; }
  wait_for "$seconds" shows_expected || {
    compare "$expected" "$work/window.png" "$work/difference.png" 2>/dev/null
    fail "the window never showed $what (last read-back $work/window.png, differences in $work/difference.png; KEEP_WORK=1 keeps them)"
  }
}

step "headless references"
"$zeltivor" --headless --keys '' --screenshot "$work/title.png" >/dev/null ||
  fail "headless run for the title page failed"
game_keys='{F1}{UP}{ESC}{ENTER}N4'
"$zeltivor" --headless --keys "$game_keys" --trace --screenshot "$work/game.png" >"$work/trace.txt" ||
  fail "headless run of $game_keys failed"
expected_picture "$work/title.png" "$work/expected-title.png"
expected_picture "$work/game.png" "$work/expected-game.png"
# Fullscreen on the 1280 x 1024 desktop: four times, with black bars above and below.
convert "$work/game.png" -sample 400% -background black -gravity center -extent 1280x1024 \
  "$work/expected-game-fullscreen.png"

step "window: size, title page in both palettes"
start_window --square-pixels
window_size() { xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}'; }
geometry=$(window_size)
[[ $geometry == 960x600 ]] || fail "window is $geometry; three times 320 x 200 (960x600) expected on a 1280 x 1024 desktop"
wait_for_picture "$work/expected-title.png" 120 "the first title page"
seen_game_palette=0 seen_other_palette=0
for ((read_back = 1; read_back <= 100 && !(seen_game_palette && seen_other_palette); ++read_back)); do
  capture "$work/window.png" || fail "cannot read the window back"
  if same_picture "$work/expected-title.png" "$work/window.png"; then
    seen_game_palette=1
  elif same_picture "$work/expected-title-other-palette.png" "$work/window.png"; then
    seen_other_palette=1
  else
    cp "$work/window.png" "$work/torn.png"
    fail "a read-back of the flickering title page is neither palette whole ($work/torn.png)"
  fi
done
((seen_game_palette && seen_other_palette)) || fail "the title page did not flicker between both palettes"

step "keys typed ahead: special keys end the title pages, Alt+Enter goes fullscreen and not to the game, Shift and the keypad count"
# F1, Up, Escape and Enter end the four pages; Alt+Enter in between must not answer the
# question; Shift+N lets the computer begin; Shift+4 is "$", no column; keypad 4 with Num Lock
# is the digit.
xdotool key --delay 40 F1 Up Escape Return alt+Return shift+n shift+4 Num_Lock KP_4 ||
  fail "xdotool could not type"
wait_for_picture "$work/expected-game-fullscreen.png" 120 "the game after $game_keys, fullscreen"
settings="$XDG_CONFIG_HOME/zeltivor/settings.ini"
remembered() { grep -qx "fullscreen = $1" "$settings" 2>/dev/null; }
wait_for 120 remembered true || fail "Alt+Enter's fullscreen is not in $settings"
xdotool key alt+Return || fail "xdotool could not type"
back_in_window() { [[ $(window_size) == 960x600 ]]; }
wait_for 120 back_in_window || fail "Alt+Enter did not bring back the 960x600 window ($(window_size))"
wait_for 120 remembered false || fail "Alt+Enter's return to the window is not in $settings"
wait_for_picture "$work/expected-game.png" 120 "the game after $game_keys, back in the window"
sleep 0.5  # the last tone's samples on their way through the device

step "closing the window ends the program"
python3 - "$window" <<'PY' || fail "cannot ask the window to close"
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
x.XCloseDisplay.argtypes = [ctypes.c_void_p]

class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]

class Event(ctypes.Union):
    _fields_ = [("message", ClientMessage), ("pad", ctypes.c_long * 24)]

display = x.XOpenDisplay(None)
if not display:
    sys.exit("no display")
event = Event()
event.message.type = 33  # ClientMessage
event.message.window = int(sys.argv[1])
event.message.message_type = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
event.message.format = 32
event.message.data[0] = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(display, int(sys.argv[1]), 0, 0, ctypes.byref(event))
x.XFlush(display)
x.XCloseDisplay(display)
PY
expect_exit 30 0 "the window was closed"

step "the sound of the drops, sample by sample"
"$capture_check" "$work/sound.raw" "$sample_rate" "$work/trace.txt" ||
  fail "the captured sound does not hold the tones of the trace"

for stop in "TERM 143" "INT 130"; do
  read -r signal code <<<"$stop"
  step "SIG$signal ends the program at once, with status $code as in the terminal"
  start_window --mute
  kill -s "$signal" "$game_pid"
  expect_exit 30 "$code" "SIG$signal"
done

step "--mute plays no sound; a held key repeats"
rm -f "$work/sound.raw"
"$zeltivor" --headless --keys 'aaaaaa' --screenshot "$work/held.png" >/dev/null ||
  fail "headless run for the held key failed"
expected_picture "$work/held.png" "$work/expected-held.png"
ZELTIVOR_REPORT_TIMINGS=1 start_window --mute --square-pixels
# Held for well over the repeat delay: the repeats turn the four pages and answer the question.
xdotool keydown a && sleep 2 && xdotool keyup a || fail "xdotool could not hold a key"
wait_for_picture "$work/expected-held.png" 120 "the game after a held key"
[[ ! -s $work/sound.raw ]] || fail "--mute still opened the sound device"

step "the falling checkers are shown in motion"
# What the window itself reports, not a read-back that happens to catch a checker in flight:
# the pictures it put out between the key and the next wait for the player.
waits_for_player() { grep '^timing:' "$work/zeltivor.log" | grep -v 'frame shown' | tail -n 1 | grep -q 'waiting for a key'; }
wait_for 120 waits_for_player || fail "the game never reported that it waits for the player's move"
frames_before=$(timing_reports 'frame shown')
key_waits_before=$(timing_reports 'waiting for a key')
xdotool key 1 || fail "xdotool could not type"
next_key_wait() { (($(timing_reports 'waiting for a key') > key_waits_before)); }
wait_for 120 next_key_wait || fail "the drops of column 1 and the reply never came to a key wait"
frames=$(($(timing_reports 'frame shown') - frames_before))
# 41 frames of the checker to the bottom row and the reply's, in about 0.3 s; a busy machine
# shows fewer, never only the first and the last.
((frames >= 4)) || fail "the window showed $frames pictures during two drops"
kill "$game_pid"
expect_exit 30 143 "SIGTERM"

step "Alt keys have no character; F12 saves the picture in the pictures folder and is no key"
# F12 on the first title page must leave the page standing; Alt+N at the first question lets the
# human begin, as any key without a character does, and Alt+3 plays no column.
"$zeltivor" --headless --keys 'aaaa{F1}{F2}4' --screenshot "$work/alt.png" >/dev/null ||
  fail "headless run for the Alt keys failed"
expected_picture "$work/alt.png" "$work/expected-alt.png"
convert "$work/title.png" -fill '#00AAAA' -opaque '#00AA00' -fill '#AA00AA' -opaque '#AA0000' \
  -fill '#AAAAAA' -opaque '#AA5500' "$work/title-other-palette.png"
mkdir -p "$work/home/Pictures"
XDG_CONFIG_HOME="$work/home/.config" HOME="$work/home" start_window --mute --square-pixels
wait_for_picture "$work/expected-title.png" 120 "the first title page"
xdotool key F12 || fail "xdotool could not type"
saved() { compgen -G "$work/home/Pictures/*.png" >/dev/null; }
wait_for 120 saved || fail "F12 saved no picture in ~/Pictures"
shot=$(compgen -G "$work/home/Pictures/*.png" | head -n 1)
grep -qF "Pictures/${shot##*/}" "$work/zeltivor.log" || fail "F12 did not say where it saved the picture"
[[ $(identify -format '%wx%h' "$shot") == 320x200 ]] || fail "the saved picture is not 320 x 200"
same_picture "$work/title.png" "$shot" || same_picture "$work/title-other-palette.png" "$shot" ||
  fail "the saved picture $shot is not the title page"
xdotool key --delay 40 a a a a alt+n alt+3 4 || fail "xdotool could not type"
wait_for_picture "$work/expected-alt.png" 120 "the game after F12, aaaa, Alt+N, Alt+3 and 4"
kill "$game_pid"
expect_exit 30 143 "SIGTERM"

# Clicks the middle of the picture's pixel (x, y), drawn `picture_scale` times enlarged below
# `picture_top` rows of bar.
click_picture() {
  xdotool mousemove --window "$window" $((picture_scale * $1 + picture_scale / 2)) \
    $((picture_top + picture_scale * $2 + picture_scale / 2)) click 1 || fail "xdotool could not click"
}
# Clicks once the game has begun to wait for the player again: a yes or a no is there to
# click only while its question waits.
key_waits_seen=0
click_at_key_wait() {
  another_key_wait() { (($(timing_reports 'waiting for a key') > key_waits_seen)); }
  wait_for 120 another_key_wait || fail "the game did not wait for the player after $key_waits_seen waits"
  key_waits_seen=$((key_waits_seen + 1))
  click_picture "$1" "$2"
}

step "the mouse in fullscreen: the bars take no click, the status line turns the pages, yes and a column play; Ctrl+Q quits"
# Four spaces turn the title pages, as clicks on the status line do, and yes lets the player
# begin; the board's column 4 is clicked, then the label of column 6 at the player's next turn.
for keys in '    y4' '    y46'; do
  "$zeltivor" --headless --keys "$keys" --screenshot "$work/clicked.png" >/dev/null ||
    fail "headless run of '$keys' failed"
  convert "$work/clicked.png" -sample 400% -background black -gravity center -extent 1280x1024 \
    "$work/expected-clicked-${#keys}.png"
done
convert "$work/title.png" -sample 400% -background black -gravity center -extent 1280x1024 \
  "$work/expected-title-fullscreen.png"
convert "$work/title-other-palette.png" -sample 400% -background black -gravity center \
  -extent 1280x1024 "$work/expected-title-fullscreen-other-palette.png"
ZELTIVOR_REPORT_TIMINGS=1 start_window --mute --square-pixels --fullscreen
fullscreen() { [[ $(window_size) == 1280x1024 ]]; }
wait_for 120 fullscreen || fail "--fullscreen gave a window of $(window_size)"
# The picture's pixel (x, y) is four times enlarged below a bar of 112 rows.
picture_scale=4 picture_top=112
click_window() { xdotool mousemove --window "$window" "$1" "$2" click 1 || fail "xdotool could not click"; }
shows_first_title_page() {
  capture "$work/window.png" && { same_picture "$work/expected-title-fullscreen.png" "$work/window.png" ||
    same_picture "$work/expected-title-fullscreen-other-palette.png" "$work/window.png"; }
}
wait_for 120 shows_first_title_page || fail "the first title page did not show in fullscreen"
click_window 640 50
click_window 640 1000
click_picture 300 100 # beside the board
click_window 640 50 # and the bars again, after the picture had the pointer
sleep 0.5
shows_first_title_page || fail "a click on the bars or beside the board turned the first title page"
for ((page = 1; page <= 4; ++page)); do click_picture 5 196; done
key_waits_seen=0
click_at_key_wait 300 88 # yes
click_picture 138 104
wait_for_picture "$work/expected-clicked-6.png" 120 "the game after clicks on the status line and column 4"
click_picture 203 196
wait_for_picture "$work/expected-clicked-7.png" 120 "the game after a click on the label of column 6"
xdotool key ctrl+q || fail "xdotool could not type"
expect_exit 30 0 "Ctrl+Q"

step "the mouse alone: goes second, plays again with yes, ends with no; F12 saves no overlay"
# The same keys typed ahead headless: four spaces for the title pages, no, four moves the
# computer wins, yes, the pages again, yes, five moves it wins again, and no.
rm -f "$work/headless.rec" "$work/window.rec"
"$zeltivor" --headless --keys '    n3333y    y33336n' --record "$work/headless.rec" >/dev/null ||
  fail "headless run of the mouse's game failed"
"$zeltivor" --headless --keys '    ' --screenshot "$work/who-first.png" >/dev/null ||
  fail "headless run for the first question failed"
"$zeltivor" --headless --keys '    n' --screenshot "$work/after-no.png" >/dev/null ||
  fail "headless run for the computer's first move failed"
convert "$work/after-no.png" -sample 300% "$work/expected-after-no.png"
mkdir -p "$work/mouse/Pictures"
XDG_PICTURES_DIR="$work/mouse/Pictures" ZELTIVOR_REPORT_TIMINGS=1 \
  start_window --mute --square-pixels --record "$work/window.rec"
picture_scale=3 picture_top=0 key_waits_seen=0
turn_title_pages() { for ((page = 1; page <= 4; ++page)); do click_picture 5 196; done; }
colour_at() { convert "$work/window.png" -format "%[hex:p{$1,$2}]" info: 2>/dev/null; }
turn_title_pages
another_key_wait() { (($(timing_reports 'waiting for a key') > key_waits_seen)); }
wait_for 120 another_key_wait || fail "the game never asked who goes first"
xdotool key F12 || fail "xdotool could not type"
saved() { compgen -G "$work/mouse/Pictures/*.png" >/dev/null; }
wait_for 120 saved || fail "F12 saved no picture at the first question"
shot=$(compgen -G "$work/mouse/Pictures/*.png" | head -n 1)
same_picture "$work/who-first.png" "$shot" || fail "the picture F12 saved at the question is not the game's own ($shot)"
# The window shows the answers and where the picture went, over the same picture.
shows_overlay() {
  capture "$work/window.png" && [[ $(colour_at 858 246) == FFFFFF* && $(colour_at 858 318) == FFFFFF* ]] &&
    convert "$work/window.png" -crop 960x30+0+0 -fill black +opaque white -format '%[fx:mean>0]' info: | grep -qx 1
}
wait_for 120 shows_overlay || fail "the window does not show yes, no and the notice at the first question ($work/window.png)"
click_at_key_wait 300 112 # no: the computer begins
# Answered, the question's yes and no and the notice are gone: the game's picture alone.
wait_for_picture "$work/expected-after-no.png" 120 "the computer's first move, without the overlay"
for move in 3 3 3 3; do click_at_key_wait $((42 + 32 * (move - 1))) 100; done
click_at_key_wait 300 88 # yes at PLAY AGAIN?
turn_title_pages
click_at_key_wait 300 88 # yes: the player begins
for move in 3 3 3 3 6; do click_at_key_wait $((42 + 32 * (move - 1))) 100; done
click_at_key_wait 300 112 # no at PLAY AGAIN?
expect_exit 60 0 "no at PLAY AGAIN?"
diff <(grep -v '^\[Date ' "$work/headless.rec") <(grep -v '^\[Date ' "$work/window.rec") ||
  fail "the games played by the mouse are not those of the same keys typed"

step "by default the monitor's 4:3, smoothed only in the last fraction; --fullscreen"
# Three times enlarged with sharp edges, then stretched from 600 to 720 rows with linear
# smoothing: every colour within a tenth of that. Plain nearest-neighbour rows would not be.
convert "$work/held.png" -sample 300% -filter Triangle -resize '960x720!' "$work/expected-held-4x3.png"
convert "$work/held.png" -sample 400% -background black -gravity center -extent 1280x1024 \
  "$work/expected-held-fullscreen.png"
start_window --mute
[[ $(window_size) == 960x720 ]] || fail "window is $(window_size); 960x720 expected for the monitor's shape"
xdotool keydown a && sleep 2 && xdotool keyup a || fail "xdotool could not hold a key"
wait_for_picture "$work/expected-held-4x3.png" 120 "the picture at 4:3" 10%
kill "$game_pid"
expect_exit 30 143 "SIGTERM"
start_window --mute --square-pixels --fullscreen
xdotool keydown a && sleep 2 && xdotool keyup a || fail "xdotool could not hold a key"
wait_for_picture "$work/expected-held-fullscreen.png" 120 "the picture in fullscreen from the start"
kill "$game_pid"
expect_exit 30 143 "SIGTERM"

step "no audio device: plays on, says so once"
SDL_AUDIODRIVER=no-such-device start_window --square-pixels
xdotool key --delay 40 F1 Up Escape Return shift+n shift+4 Num_Lock KP_4 || fail "xdotool could not type"
wait_for_picture "$work/expected-game.png" 120 "the game after $game_keys without a sound device"
kill "$game_pid"
expect_exit 30 143 "SIGTERM"
said=$(grep -c 'no sound' "$work/zeltivor.log")
[[ $said == 1 ]] || fail "said 'no sound' $said times, once expected"

step "ALSA without a sound card: at most the game's own line"
# The machine's ALSA configuration with a default device that no machine has.
echo 'pcm.!default { type hw card 31 }' >"$work/no-card.conf"
SDL_AUDIODRIVER=alsa ALSA_CONFIG_PATH="/usr/share/alsa/alsa.conf:$work/no-card.conf" \
  start_window --square-pixels
kill "$game_pid"
expect_exit 30 143 "SIGTERM"
# (A sanitizer's summary of suppressions may follow; it is no message of the game's or ALSA's.)
lines=$(grep -c '^zeltivor: ' "$work/zeltivor.log")
((lines <= 1)) && ! grep -q 'ALSA lib' "$work/zeltivor.log" ||
  fail "ALSA's own lines reached standard error: $(cat "$work/zeltivor.log")"

step "no display"
for options in "" "--window"; do
  env -u DISPLAY -u WAYLAND_DISPLAY "$zeltivor" $options </dev/null >"$work/out.txt" 2>"$work/zeltivor.log"
  code=$?
  lines=$(wc -l <"$work/zeltivor.log")
  ((code != 0)) || fail "'zeltivor $options' without a display exited with 0"
  [[ $lines == 1 ]] || fail "'zeltivor $options' without a display wrote $lines lines, one expected"
  grep -q 'display' "$work/zeltivor.log" || fail "'zeltivor $options' did not say that there is no display"
done
# A display that cannot be opened is named, as arguments are shown: a terminal would obey the
# escape sequences of a name taken raw from the environment. Each DISPLAY, then how it is shown.
displays=(":9876" ":9876" $'\e]0;title\a:9876' '\x1b]0;title\x07:9876')
for ((i = 0; i < ${#displays[@]}; i += 2)); do
  DISPLAY=${displays[i]} "$zeltivor" --window </dev/null >"$work/out.txt" 2>"$work/zeltivor.log"
  code=$?
  ((code == 1)) && [[ $(grep -c "^zeltivor: " "$work/zeltivor.log") == 1 ]] &&
    grep -qF "DISPLAY=${displays[i + 1]} " "$work/zeltivor.log" &&
    ! LC_ALL=C grep -q '[[:cntrl:]]' "$work/zeltivor.log" ||
    fail "a display that cannot be opened is not named in one line: $(cat -v "$work/zeltivor.log")"
done

echo "window end-to-end: all checks passed"
