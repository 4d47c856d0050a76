# shellcheck shell=bash
# Sourced by the terminal scripts after they set `socket` (a private tmux server's name) and
# `work` (a scratch folder): tm talks to that server, and both are cleaned up on exit.
tm() { tmux -u -L "$socket" "$@"; }
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  rm -rf "$work"
}
trap cleanup EXIT
