#pragma once

#include <array>

#include "board/board.h"

namespace zeltivor {

// Directions of a line scan, in the order of its results.
enum Direction { Vertical = 1, RisingDiagonal = 2, Horizontal = 3, FallingDiagonal = 4 };
inline constexpr int DirectionCount = 4;

struct LineScanResult {
  std::array<int, DirectionCount> runLength{};
  std::array<int, DirectionCount> openCount{};
  int runLengthOf(int direction) const { return runLength[direction - 1]; }
  int openCountOf(int direction) const { return openCount[direction - 1]; }
};

// The four lines through (column, row) as they would be with `piece` in that cell; the cell
// itself is never read, so it serves for filled and empty cells alike.
LineScanResult scanLines(const Board& board, int column, int row, char piece);

// Whether the scanned cell stands in a line of four or more of the piece's own.
bool completesFour(const LineScanResult& result);

}  // namespace zeltivor
