# shellcheck shell=bash
# Sourced by the scripts that install or remove Debian packages: apt-get as root that waits for
# another process's package lock instead of failing at once. ZELTIVOR_APT_LOCK_SECONDS bounds
# every wait (600 s unless set).

apt_lock_seconds=${ZELTIVOR_APT_LOCK_SECONDS:-600}
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# Runs apt-get as root, never asking, with the given arguments; its standard output stays its
# own. apt-get waits for dpkg's lock itself (DPkg::Lock::Timeout); the package lists' lock,
# which apt-get update does not wait for, by trying again until the same time has passed.
apt_get() {
  local deadline=$((SECONDS + apt_lock_seconds)) errors status -
  # apt-get's status, not tee's, whatever the script that sourced this file chose.
  set -o pipefail
  errors=$(mktemp)
  while :; do
    status=0
    { $sudo env DEBIAN_FRONTEND=noninteractive apt-get \
      -o "DPkg::Lock::Timeout=$((deadline - SECONDS))" "$@" 2>&1 1>&3 3>&- | tee "$errors" >&2; } 3>&1 ||
      status=$?
    if ((status == 0)) || ! grep -q 'Could not get lock' "$errors"; then break; fi
    if ((SECONDS >= deadline)); then
      echo "${0##*/}: the package lock was still held after ${apt_lock_seconds} s: $(grep -m 1 'Could not get lock' "$errors")" >&2
      break
    fi
    echo "${0##*/}: waiting for another program to let go of the package lock" >&2
    sleep 2
  done
  rm -f "$errors"
  return "$status"
}

