#!/usr/bin/env bash
# The strong opponent against the game's own weights: GAMES whole games (1000 unless given),
# half with the strong player first, the weights' player drawing from a different random start
# in every game, through the game's own board and line scan. The weights' ties lead to few
# different games, so in a second match the weights' player makes its first two moves in random
# columns. Prints the wins, losses and ties of each half (and the columns of any game lost) and
# fails unless the strong player never loses and wins at least 95 % in both.
# Usage: opponent-match.sh [GAMES]
set -euo pipefail
games=${1:-1000}
# shellcheck source=bench/scripts/bench-tree.sh
source "$(dirname "$0")/bench-tree.sh"
build_bench_targets opponent_match >/dev/null
echo "The game's own openings:"
"$build/bench/opponent_match" --games "$games"
echo "The weights' first two moves at random:"
"$build/bench/opponent_match" --games "$games" --random-openings 2
