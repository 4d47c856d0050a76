# Shared by the tests that play against a service of their own, a speech or a sound server
# (sourced, not run): a work folder, a tmux server of their own with its socket in that folder,
# and the service (its pid in `server`, perhaps stopped with SIGSTOP) ended on the way out with
# the rest.

work=$(mktemp -d)
# The player's own settings and statistics neither shape the run nor hear of it.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
server=""
tm() { tmux -S "$work/tmux.socket" "$@"; }
stop_server() {
  [ -n "$server" ] || return 0
  kill -CONT "$server" 2>/dev/null || true
  kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  server=""
}
cleanup() {
  tm kill-server >/dev/null 2>&1 || true
  stop_server || true
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
pass() { echo "ok   $*"; }
