#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play
cmake -S "$root" -B "$root/build-release" -DCMAKE_BUILD_TYPE=Release -DZELTIVOR_TESTS=OFF >/dev/null
cmake --build "$root/build-release" --target zeltivor -j "$(nproc)"
exec "$root/build-release/src/zeltivor" "$@"
