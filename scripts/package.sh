#!/usr/bin/env bash
# Builds the .deb packages with Debian's own tools (debian/, debhelper) into build-deb/ from a
# copy of the source tree as git sees it, checks them with lintian (no error and no warning)
# and what software centres read of them with appstreamcli and desktop-file-validate, and prints
# their paths. With --check it also installs them with apt-get (as root), plays a headless game
# with the installed program, and removes them again.
#   package.sh [--check]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
# shellcheck source=scripts/system-packages.sh
source "$root/scripts/system-packages.sh"
out=$root/build-deb
case ${1:-} in
  "" | --check) ;;
  *) echo "usage: package.sh [--check]" >&2; exit 2 ;;
esac
"$root/scripts/install-deps.sh" play test
started=$SECONDS

version=$(dpkg-parsechangelog -l "$root/debian/changelog" -S Version)
source=$out/zeltivor-$version
rm -rf "$out"
mkdir -p "$source"
# Tracked files and new ones not ignored, so that a change not yet committed is packaged too;
# no build tree comes along.
git -C "$root" ls-files -z --cached --others --exclude-standard |
  (cd "$root" && tar --null --files-from=- --create --file=-) | tar --extract --file=- -C "$source"
# debhelper gives the build a HOME of its own: ccache is to keep using the user's cache.
if command -v ccache >/dev/null; then export CCACHE_DIR=${CCACHE_DIR:-$(ccache --get-config cache_dir)}; fi
export DEB_BUILD_OPTIONS=${DEB_BUILD_OPTIONS:-parallel=8}
(cd "$source" && dpkg-buildpackage -us -uc -b) >"$out/build.log" 2>&1 ||
  { tail -n 40 "$out/build.log" >&2; echo "package.sh: the build failed (all of it in $out/build.log)" >&2; exit 1; }
changes=$(ls "$out"/zeltivor_"$version"_*.changes)

# Every tag, down to the pedantic ones, is shown; errors and warnings fail.
lintian --pedantic --display-info --fail-on error,warning "$changes"

tree=$out/zeltivor-tree
dpkg-deb --extract "$(ls "$out"/zeltivor_"$version"_*.deb)" "$tree"
desktop-file-validate "$tree"/usr/share/applications/*.desktop
appstreamcli validate-tree --no-net "$tree"
ls "$out"/*.deb
echo "package.sh: built and checked in $((SECONDS - started)) s"
[ "${1:-}" = --check ] || exit 0

# Another run on this machine may be between its own installation and removal of the packages.
hold_system_packages_lock
apt_get install -y -qq "$out"/*.deb >/dev/null
trap 'apt_get remove -y -qq zeltivor libretro-zeltivor >/dev/null' EXIT
/usr/games/zeltivor --version
trace=$(/usr/games/zeltivor --headless --keys 'aaaaY725455262372771625234N' --trace)
grep -q 'Y O U  W I N' <<<"$trace" && [ "$(tail -n 1 <<<"$trace")" = exit ] ||
  { echo "the installed program did not play the game through" >&2; exit 1; }
multiarch=$(dpkg-architecture -q DEB_HOST_MULTIARCH)
for file in /usr/share/man/man6/zeltivor.6.gz /usr/share/applications/zeltivor.desktop \
  /usr/share/metainfo/io.github.zeltivor.metainfo.xml /usr/share/icons/hicolor/512x512/apps/zeltivor.png \
  /usr/share/icons/hicolor/scalable/apps/zeltivor.svg \
  /usr/share/icons/hicolor/symbolic/apps/zeltivor-symbolic.svg /usr/share/doc/zeltivor/copyright \
  "/usr/lib/$multiarch/libretro/zeltivor_libretro.so" /usr/share/libretro/info/zeltivor_libretro.info; do
  [ -f "$file" ] || { echo "missing $file" >&2; exit 1; }
done
echo "installed, played a headless game, removed"
