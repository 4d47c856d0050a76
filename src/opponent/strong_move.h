#pragma once

#include <cstdint>
#include <optional>

#include "board/board.h"

namespace zeltivor {

// How many positions one move of the strong player may search. A count rather than a clock, so
// that a game, its trace and its replay come out the same on any machine under any load; the
// count is chosen so that a move takes well under 50 ms on one core (see the benchmark).
inline constexpr std::int64_t StrongNodeBudget = 100000;

// What one choice found, for tests and tools: the chosen move's value to the player (see
// WinScore; none when the move was the only one that does not lose at once), the depth of the
// last search that finished (0 when the move needed none) and the positions searched.
struct StrongReport {
  std::optional<int> score;
  int depth = 0;
  std::int64_t nodes = 0;
};

// The column 1 to 8 that a searching player with `piece` plays on this board, or 0 when every
// column is full. A pure function of the board: it takes no random draws. It wins at once where
// it can and blocks the other side's winning cell.
int chooseStrongColumn(const Board& board, char piece, std::int64_t nodeBudget = StrongNodeBudget,
                       StrongReport* report = nullptr);

}  // namespace zeltivor
