#!/usr/bin/env bash
# scripts/install-deps.sh and scripts/system-packages.sh without touching the machine's
# packages: dpkg-query, apt-get and sudo are stubs on PATH in a private folder, the package
# lists and the machine's lock files are the test's own. Checks which packages are taken as
# missing, that apt-get is told to wait for the package lock and is tried again while the lists'
# lock is held, and that two runs never hold the lock of the machine's packages at once.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
cleanup() {
  local job
  for job in $(jobs -p); do kill "$job" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

mkdir "$work/bin" "$work/scripts"
cp "$root/scripts/install-deps.sh" "$root/scripts/system-packages.sh" "$work/scripts/"
# dpkg-query -W -f=FORMAT PACKAGE, answered from $work/states ("package: want error status").
cat >"$work/bin/dpkg-query" <<'EOF'
#!/usr/bin/env bash
[ "$1" = -W ] && [[ $2 == -f=* ]] && [ $# -eq 3 ] || { echo "stub dpkg-query: unexpected: $*" >&2; exit 2; }
line=$(grep -m 1 "^$3: " "$STUB_STATES") || { echo "dpkg-query: no packages found matching $3" >&2; exit 1; }
read -r want error status <<<"${line#*: }"
format=${2#-f=}
format=${format//'${Status}'/"$want $error $status"}
format=${format//'${db:Status-Want}'/$want}
format=${format//'${db:Status-Status}'/$status}
printf '%b' "$format"
EOF
# Logs each call; fails as apt-get does when another program holds a lock while $STUB_LOCKED
# counts down, and as it does for a package it cannot find with STUB_NOT_FOUND set.
cat >"$work/bin/apt-get" <<'EOF'
#!/usr/bin/env bash
echo "DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$STUB_APT_LOG"
locked=$(cat "$STUB_LOCKED")
if ((locked > 0)); then
  echo $((locked - 1)) >"$STUB_LOCKED"
  echo "E: Could not get lock /var/lib/apt/lists/lock. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
if [[ -n ${STUB_NOT_FOUND:-} && $* == *" install "* ]]; then
  echo "E: Unable to locate package $STUB_NOT_FOUND" >&2
  exit 100
fi
EOF
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*
export PATH="$work/bin:$PATH" STUB_APT_LOG="$work/apt.log" STUB_LOCKED="$work/locked"

# Runs the copy of install-deps.sh on the test's "play" list, dpkg's states in the given file,
# the lists' lock held for the given number of tries; sets `status`, and its messages are in
# $work/said.
install_deps() {
  : >"$work/apt.log"
  echo "$2" >"$work/locked"
  export STUB_STATES=$1
  status=0
  "$work/scripts/install-deps.sh" play >/dev/null 2>"$work/said" || status=$?
}
# Each call is given what is left of the bound, which a busy machine may have let fall by a
# second or two since the first: the calls are compared with the bound as "T", and every bound
# given must lie within the last 10 s of the whole.
apt_calls_bounded_within() {
  local most=$1 bound
  for bound in $(grep -o 'DPkg::Lock::Timeout=[0-9]*' "$work/apt.log" | cut -d= -f2); do
    ((bound <= most && bound > most - 10)) || return 1
  done
}
bounds_as_t() { sed -E 's/DPkg::Lock::Timeout=[0-9]+/DPkg::Lock::Timeout=T/g'; }
expect_apt_calls() {
  local expected=$1 what=$2
  apt_calls_bounded_within 600 || fail "$what: apt-get was given a bound other than what is left of 600 s:
$(cat "$work/apt.log")"
  [[ $(bounds_as_t <"$work/apt.log") == "$(bounds_as_t <<<"$expected")" ]] ||
    fail "$what: apt-get was called as
$(cat "$work/apt.log")
expected
$expected
and said: $(cat "$work/said")"
}

# Each package's state as dpkg has it ("absent": dpkg knows no such package), and whether it
# is to be installed.
cases=(
  "installed|install ok installed|kept"
  "held|hold ok installed|kept"
  "trigger-pending|install ok triggers-pending|kept"
  "trigger-awaited|install ok triggers-awaited|kept"
  "half-configured|install ok half-configured|installed"
  "unpacked|install ok unpacked|installed"
  "half-installed|install reinstreq half-installed|installed"
  "config-files|deinstall ok config-files|installed"
  "not-installed|unknown ok not-installed|installed"
  "unknown|absent|installed"
)
echo "# what building and playing need; a comment and an empty line" >"$work/scripts/packages-play.txt"
echo >>"$work/scripts/packages-play.txt"
: >"$work/states"
: >"$work/all-installed"
to_install=()
for case in "${cases[@]}"; do
  IFS='|' read -r package state outcome <<<"$case"
  echo "pkg-$package   the words after a name are a note" >>"$work/scripts/packages-play.txt"
  [[ $state == absent ]] || echo "pkg-$package: $state" >>"$work/states"
  echo "pkg-$package: install ok installed" >>"$work/all-installed"
  [[ $outcome == kept ]] || to_install+=("pkg-$package")
done
wait_option="-o DPkg::Lock::Timeout=600"
update="DEBIAN_FRONTEND=noninteractive $wait_option update -qq"
install="DEBIAN_FRONTEND=noninteractive $wait_option install -y -qq --no-install-recommends ${to_install[*]}"

install_deps "$work/states" 0
((status == 0)) || fail "install-deps.sh exited $status: $(cat "$work/said")"
expect_apt_calls "$update"$'\n'"$install" "packages in every state"
echo "ok   only the packages dpkg has not configured are installed, each wait bounded"

install_deps "$work/all-installed" 0
((status == 0)) || fail "install-deps.sh exited $status with nothing missing: $(cat "$work/said")"
expect_apt_calls "" "nothing missing"
echo "ok   with nothing missing, apt-get is not called"

install_deps "$work/states" 2
((status == 0)) || fail "install-deps.sh gave up on a lock held for two tries: $(cat "$work/said")"
[[ $(grep -c ' update -qq$' "$work/apt.log") == 3 && $(tail -n 1 "$work/apt.log") == *" install "* ]] ||
  fail "apt-get update was not tried again until the lock was free: $(cat "$work/apt.log")"
grep -q 'waiting for another program to let go of the package lock' "$work/said" ||
  fail "the wait for the lock was not said: $(cat "$work/said")"
echo "ok   a held lists' lock is waited for"

ZELTIVOR_APT_LOCK_SECONDS=3 install_deps "$work/states" 1000
((status == 100)) || fail "a lock never let go: install-deps.sh exited $status, not apt-get's 100"
grep -q 'install-deps.sh: the package lock was still held after 3 s: E: Could not get lock /var/lib/apt/lists/lock' \
  "$work/said" || fail "a lock never let go is not said in a line of its own: $(cat "$work/said")"
grep -q ' install ' "$work/apt.log" && fail "install was tried without the package lists"
[[ $(head -n 1 "$work/apt.log" | bounds_as_t) == *" -o DPkg::Lock::Timeout=T update -qq" ]] &&
  apt_calls_bounded_within 3 || fail "apt-get was not given the bound of 3 s: $(head -n 1 "$work/apt.log")"
echo "ok   a lock never let go ends the wait at its bound, with apt-get's status and why"

STUB_NOT_FOUND=pkg-unknown install_deps "$work/states" 0
((status == 100)) || fail "apt-get's own failure: install-deps.sh exited $status, not 100"
[[ $(grep -c ' install ' "$work/apt.log") == 1 ]] || fail "a failure that is no lock was tried again"
grep -q 'E: Unable to locate package pkg-unknown' "$work/said" || fail "apt-get's message was lost"
echo "ok   apt-get's other failures end the run at once with its message"

# The lock of the machine's packages, in the test's own file: a run holds it until it ends;
# another run waits for it, or gives up at its bound with a message.
export ZELTIVOR_SYSTEM_PACKAGES_LOCK="$work/system.lock"
hold() {
  bash -c 'source "$1"; shift; hold_system_packages_lock && "$@"' _ "$work/scripts/system-packages.sh" "$@"
}
wait_for_file() {
  local tries
  for ((tries = 0; tries < 200; ++tries)); do [[ -e $1 ]] && return 0; sleep 0.05; done
  return 1
}
hold bash -c "echo first in >>'$work/order'; touch '$work/first-in'
  for ((tries = 0; tries < 400; ++tries)); do [[ -e '$work/release' ]] && break; sleep 0.05; done
  echo first out >>'$work/order'" &
first=$!
wait_for_file "$work/first-in" || fail "the first run never took the lock"
[[ -f $work/system.lock && $(stat -c %a "$work/system.lock") == 644 ]] ||
  fail "the lock file was not made readable by all: $(stat -c %a "$work/system.lock" 2>&1)"
lock_file=$(stat -c %i "$work/system.lock")
hold bash -c "echo second in >>'$work/order'" &
second=$!
status=0
ZELTIVOR_APT_LOCK_SECONDS=1 hold true 2>"$work/said" || status=$?
((status == 1)) && grep -q 'another run still installs or removes the packages after 1 s' "$work/said" ||
  fail "a lock held past the bound: exit $status, said: $(cat "$work/said")"
[[ $(cat "$work/order") == "first in" ]] || fail "a second run took the lock beside the first: $(cat "$work/order")"
touch "$work/release"
wait "$first" "$second" || fail "a run holding the lock failed"
[[ $(cat "$work/order") == $'first in\nfirst out\nsecond in' ]] ||
  fail "the runs were not one after the other: $(cat "$work/order")"
[[ $(stat -c %i "$work/system.lock") == "$lock_file" ]] || fail "the lock file was replaced"
echo "ok   the machine's packages are locked for one run at a time, the wait bounded"

ln -s "$work/elsewhere" "$work/link.lock"
status=0
ZELTIVOR_SYSTEM_PACKAGES_LOCK="$work/link.lock" hold true 2>"$work/said" || status=$?
((status == 1)) && grep -q "cannot use $work/link.lock as the lock" "$work/said" && [[ ! -e $work/elsewhere ]] ||
  fail "a link in place of the lock file was followed: exit $status, said: $(cat "$work/said")"
echo "ok   a link in place of the lock file is refused, not followed"
