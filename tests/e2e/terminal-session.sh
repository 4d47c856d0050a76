# shellcheck shell=bash
# Sourced by the terminal scripts after they set `socket` (a private tmux server's name) and
# `work` (a scratch folder): tm talks to that server, and both are cleaned up on exit.
tm() { tmux -u -L "$socket" "$@"; }
# The player's own settings and statistics neither shape the run nor hear of it.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
