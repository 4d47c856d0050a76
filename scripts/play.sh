#!/usr/bin/env bash
# Installs what is missing, builds the game in the Release tree (the `release` preset) and
# starts it; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
(cd "$root" && cmake --preset release >/dev/null && cmake --build --preset release --target zeltivor)
exec "$root/build-bench/src/zeltivor" "$@"
