#pragma once

#include <array>
#include <optional>

#include "board/board.h"
#include "opponent/weight_table.h"
#include "services/random.h"

namespace zeltivor {

// What one choice saw, for tests and tools: the score of every column evaluated in full
// (empty for a full column, or one never reached), the number of random draws, and whether
// the choice ended early on a winning or five-making cell.
struct ChoiceReport {
  std::array<std::optional<float>, BoardColumns> candidateScore{};
  int draws = 0;
  bool immediatePlay = false;
};

// The column 1 to 8 that the computer plays, or 0 when every column is full. Reads the board
// and never changes it; takes one random draw for every score equal to the best met before it.
int chooseComputerColumn(const Board& board, const WeightTable& weights, RandomGenerator& random,
                         ChoiceReport* report = nullptr);

}  // namespace zeltivor
