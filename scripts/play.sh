#!/usr/bin/env bash
# Installs what is missing to build and play, builds the game alone in Release (the `package`
# preset) and starts it; arguments go to the game.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" play
(cd "$root" && cmake --preset package >/dev/null && cmake --build --preset package --target zeltivor)
exec "$root/build-package/src/zeltivor" "$@"
