#!/usr/bin/env bash
# Installs what is missing to build the web page (scripts/packages-web.txt), builds the game as
# a static web site into build-web/site/ and serves it on 127.0.0.1, port 8000 unless --port
# says otherwise.
#   web.sh [--build-only] [--port N]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
web=$root/src/platform/web

usage() {
  echo "web.sh: $1" >&2
  echo "usage: web.sh [--build-only] [--port N]" >&2
  exit 2
}
build_only=false
port=8000
while [ $# -gt 0 ]; do
  case $1 in
    --build-only) build_only=true ;;
    --port)
      [ $# -ge 2 ] || usage "--port takes a port number, 1 to 65535"
      [[ $2 =~ ^[1-9][0-9]{0,4}$ ]] && [ "$2" -le 65535 ] ||
        usage "--port takes a port number, 1 to 65535, not '$2'"
      port=$2
      shift
      ;;
    *) usage "unknown argument '$1'" ;;
  esac
  shift
done

"$root/scripts/install-deps.sh" web
cd "$root"
# The web preset points emscripten's tools at Debian's Node.js modules, which another Node.js
# does not look in. CMAKE_BUILD_PARALLEL_LEVEL, where set, is the number of jobs.
cmake --preset web >/dev/null
cmake --build --preset web ${CMAKE_BUILD_PARALLEL_LEVEL:+-j "$CMAKE_BUILD_PARALLEL_LEVEL"} >/dev/null

rm -rf "$site"
mkdir -p "$site"
cp "$out/cmake/src/platform/web/zeltivor.js" "$out/cmake/src/platform/web/zeltivor.wasm" \
  "$out/cmake/src/platform/web/speaker.wasm" "$site/"
cp "$web/index.html" "$web/site.css" "$web/site.js" "$web/speaker-worklet.js" \
  "$web/manifest.webmanifest" "$site/"
# The page's icons are the desktop's: the same SVG, and PNGs rendered from it.
cp "$root/data/icons/zeltivor.svg" "$site/icon.svg"
"$root/data/make-icons.sh" page "$site"
# The service worker keeps exactly these files, and names its cache after them.
"$web/write-service-worker.sh" "$web/service-worker.js" "$site"
echo "web.sh: built $site ($(du -cb "$site"/* | tail -1 | cut -f1) bytes)"

"$build_only" && exit 0
echo "web.sh: serving on http://127.0.0.1:$port/ (Ctrl+C stops)"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$site"
