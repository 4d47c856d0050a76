# shellcheck shell=bash
# Sourced by the terminal scripts after they set `work` (a scratch folder of their own): tm
# talks to a tmux server whose socket is in that folder, where no other run can reach it, and
# both are cleaned up on exit.
tm() { tmux -u -S "$work/tmux.socket" "$@"; }
# The player's own settings and statistics neither shape the run nor hear of it.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
