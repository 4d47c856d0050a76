#!/usr/bin/env bash
# Builds the web site and plays it in headless Chromium against the headless front end, serves
# it as hosts do (strict policy, files missing, a new build), and plays it at a person's pace
# in Chromium and Firefox ESR into a private PulseAudio server; in both, the page's settings and
# statistics kept in its storage.
#   web-e2e.sh ZELTIVOR_BINARY
# Needs Debian's emscripten, chromium, firefox-esr, pulseaudio and pulseaudio-utils, and
# Node.js with npm for puppeteer-core.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
binary=$(realpath "$1")
"$root/scripts/web.sh" --build-only
command -v npm >/dev/null ||
  { echo "FAIL: npm is missing (scripts/install-deps.sh npm installs Debian's)" >&2; exit 1; }
cd "$root/tests/e2e/web"
# The pinned puppeteer-core uses the chromium on PATH; it downloads no browser. A package that
# npm's cache holds is taken from there.
npm ci --prefer-offline --no-audit --no-fund --loglevel=error
# One file at a time: the timings of one are not to suffer from the browsers of another.
ZELTIVOR_SITE="$root/build-web/site" ZELTIVOR_BINARY="$binary" node --test --test-concurrency=1
