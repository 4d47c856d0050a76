#!/usr/bin/env bash
# Builds the game as a static web site into build-web/site/ and serves it on 127.0.0.1:8000.
#   web.sh [--build-only]
# Needs Debian's emscripten and librsvg2-bin packages.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=$root/build-web
site=$out/site
web=$root/src/platform/web

# The web preset points emscripten's tools at Debian's Node.js modules, which another Node.js
# does not look in.
command -v emcc >/dev/null || { echo "web.sh: emscripten is missing (apt-get install emscripten)" >&2; exit 1; }
cd "$root"
cmake --preset web >/dev/null
cmake --build --preset web >/dev/null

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

[ "${1:-}" = "--build-only" ] && exit 0
echo "web.sh: serving on http://127.0.0.1:8000/ (Ctrl+C stops)"
exec python3 -m http.server 8000 --bind 127.0.0.1 --directory "$site"
