# Shared by the speech tests (sourced, not run): a work folder, a tmux server of their own,
# and a speech server (its pid in `server`) stopped on the way out with the rest.

work=$(mktemp -d)
server=""
tm() { tmux -L "zeltivor-speech-$$" "$@"; }
stop_server() {
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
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
