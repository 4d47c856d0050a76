#!/usr/bin/env bash
# Builds the web site and plays it in headless Chromium against the headless front end.
#   web-e2e.sh ZELTIVOR_BINARY
# Needs Debian's emscripten and chromium, and Node.js with npm for puppeteer-core.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=$(realpath "$1")
"$root/scripts/web.sh" --build-only
# Debian's own Node.js comes without npm; a Node.js from elsewhere usually brings its own.
if ! command -v npm >/dev/null; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends npm
fi
cd "$root/tests/e2e/web"
# The pinned puppeteer-core uses the chromium on PATH; it downloads no browser.
npm ci --no-audit --no-fund --loglevel=error
ZELTIVOR_SITE="$root/build-web/site" ZELTIVOR_BINARY="$binary" node --test
