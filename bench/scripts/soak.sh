#!/usr/bin/env bash
# One headless run of many games joined by replays (10000 unless a number is given), built in
# Release. Prints CPU time and peak memory every 1000 games and fails when a computer move is
# not the one a never restarted random sequence gives, when peak memory grows by 1 MB or more
# after the first game, or when the last 1000 games take more than twice as long as the first;
# then 100,000 keys typed ahead, failing unless every key is taken at a key wait to their end.
set -euo pipefail
# shellcheck source=bench/scripts/bench-tree.sh
source "$(dirname "$0")/bench-tree.sh"
build_bench_targets zeltivor_soak
exec "$build/bench/zeltivor_soak" "$@"
