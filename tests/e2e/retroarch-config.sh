# shellcheck shell=bash disable=SC2154  # core and zeltivor are the sourcing script's
# What both RetroArch tests need before they start: the tools named, the core (`core`), its
# information file beside it and the game (`zeltivor`), each missing one said by `fail`.
#   retroarch_needs TOOL...
retroarch_needs() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || fail "$tool is missing (scripts/packages-test.txt lists its package)"
  done
  [[ -f $core ]] || fail "no core at $core"
  [[ -x $zeltivor ]] || fail "no game binary at $zeltivor"
  [[ -f ${core%.so}.info ]] || fail "no core information file beside the core (${core%.so}.info)"
}

# The RetroArch settings both RetroArch tests play with, for a folder of their own: no sound
# device, the X keyboard with the game's focus, the command interface on a port of the test's.
# Sourced; a test appends its own lines after these.
#   retroarch_config FOLDER COMMAND_PORT VIDEO_SCALE
retroarch_config() {
  local folder=$1 command_port=$2 scale=$3
  cat <<EOF
config_save_on_exit = "false"
libretro_directory = "$folder/cores"
libretro_info_path = "$folder/info"
core_info_cache_enable = "false"
screenshot_directory = "$folder/screenshots"
savestate_directory = "$folder/states"
savefile_directory = "$folder/states"
video_driver = "gl"
video_fullscreen = "false"
video_scale = "$scale"
video_vsync = "false"
video_gpu_screenshot = "false"
video_font_enable = "false"
vrr_runloop_enable = "true"
audio_driver = "null"
audio_enable = "false"
input_driver = "x"
input_auto_game_focus = "1"
menu_driver = "rgui"
pause_nonactive = "false"
quit_press_twice = "false"
network_cmd_enable = "true"
network_cmd_port = "$command_port"
global_core_options = "true"
core_options_path = "$folder/core-options.cfg"
EOF
}
