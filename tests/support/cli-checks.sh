# Shared by the scripts that check the program as a user runs it (sourced, not run): a work
# folder removed on the way out, and failures counted, each said in a line, so that one script
# reports every case that went wrong and exits with their number.
work=$(mktemp -d)
# The player's own settings and statistics neither shape the run nor hear of it.
export XDG_CONFIG_HOME="$work/config" XDG_DATA_HOME="$work/data"
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}
