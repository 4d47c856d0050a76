#!/usr/bin/env bash
# Installs what is missing, checks that every C++ file is formatted, then builds and runs every
# test: once in a plain debug build, then the web page in headless Chromium, then a bounded
# fuzzing run of the key scripts, then once more under AddressSanitizer and
# UndefinedBehaviorSanitizer; then it builds the libretro core's release, then the .deb packages
# (checked by lintian and appstreamcli, installed, played and removed), and last the whole tree
# with link-time optimisation, where a One Definition Rule violation fails the build. The trees
# are the presets of CMakePresets.json.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
# Each phase's seconds are printed at the end, whether the run passed or not.
phase_times=()
phase() {
  [ -z "${phase_name:-}" ] || phase_times+=("$(printf '%6d s  %s' $((SECONDS - phase_start)) "$phase_name")")
  phase_name=$1 phase_start=$SECONDS
  [ -z "$1" ] || echo "== $1"
}
print_phase_times() {
  phase ""
  printf '== seconds per phase\n'
  printf '%s\n' "${phase_times[@]}"
  printf '%6d s  in all\n' "$SECONDS"
}
trap print_phase_times EXIT
phase "installing what is missing"
scripts/install-deps.sh play test web
command -v npm >/dev/null || scripts/install-deps.sh npm
# Each CI run builds the same sources again, in a new clone in a new folder: compilation goes
# through ccache, which takes paths below the clone as relative to it and leaves the folder out
# of what it hashes, so that it finds the objects of an earlier run. (For the trees that this
# script and its helpers configure anew.)
if command -v ccache >/dev/null; then
  export CMAKE_CXX_COMPILER_LAUNCHER=ccache CCACHE_BASEDIR=$root CCACHE_NOHASHDIR=1
fi

# Builds take as many jobs as this run has cores (taskset counts), at most the presets' eight:
# more jobs than cores only wait for each other.
export CMAKE_BUILD_PARALLEL_LEVEL=$(( $(nproc) < 8 ? $(nproc) : 8 ))
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=$CMAKE_BUILD_PARALLEL_LEVEL}
build() { cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$CMAKE_BUILD_PARALLEL_LEVEL"; }

run_suite() {
  build "$1"
  phase "the $1 tree's tests"
  ctest --preset "$1"
}

phase "formatting (clang-format, the repository's .clang-format)"
find src tests bench fuzz -type f \( -name '*.cpp' -o -name '*.h' \) -print0 |
  xargs -0 clang-format --dry-run --Werror
phase "plain build"
run_suite debug
phase "the web page: built with Emscripten"
scripts/web.sh --build-only
phase "the web page in headless Chromium"
tests/e2e/web-e2e.sh build/src/zeltivor
phase "fuzzing the key scripts and the game records for a bounded time"
scripts/fuzz.sh 60
phase "AddressSanitizer and UndefinedBehaviorSanitizer"
run_suite sanitize
phase "the libretro core as it is released (zeltivor_libretro.so)"
build libretro
phase "the .deb packages: debhelper, lintian, appstreamcli, installed and played"
scripts/package.sh --check
phase "link-time optimisation with One Definition Rule checks"
build lto
