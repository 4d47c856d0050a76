# shellcheck shell=bash
# Sourced by the scripts that install or remove Debian packages: apt-get as root that waits for
# another process's package lock instead of failing at once, and a lock of this machine's own
# around whatever installs and removes the project's packages. ZELTIVOR_APT_LOCK_SECONDS
# bounds every wait (600 s unless set).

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

# Takes, for as long as this shell lives, a lock that every run on this machine takes before it
# installs or removes the project's packages, so that no run removes what another has just
# installed and is trying. The file is made by whichever run comes first, without following a
# link or replacing a file (a new file would be a second lock), and read only: any user's run
# can lock it.
hold_system_packages_lock() {
  local lock=${ZELTIVOR_SYSTEM_PACKAGES_LOCK:-/var/lock/zeltivor-system-packages.lock}
  (umask 0022 && set -o noclobber && : >"$lock") 2>/dev/null || true
  if [ -L "$lock" ] || [ ! -f "$lock" ] || ! exec {system_packages_lock}<"$lock"; then
    echo "${0##*/}: cannot use $lock as the lock of the machine's packages" >&2
    return 1
  fi
  if ! flock -w "$apt_lock_seconds" "$system_packages_lock"; then
    echo "${0##*/}: another run still installs or removes the packages after ${apt_lock_seconds} s ($lock)" >&2
    return 1
  fi
}
