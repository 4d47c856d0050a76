#pragma once

// Test helpers that build boards only through placeChecker, so every board obeys gravity and
// keeps its ColumnHeights consistent.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string_view>
#include <vector>

#include "board/board.h"

namespace zeltivor::testing {

struct Placement {
  int column;
  int row;
  char piece;
};

// A reset board with the listed checkers. The list may be in any order: it is placed row by
// row from the bottom, and a listed row that is not the column's next free row (a checker
// floating above a gap) is reported as a test failure.
inline Board boardWith(std::vector<Placement> placements) {
  std::stable_sort(placements.begin(), placements.end(),
                   [](const Placement& a, const Placement& b) { return a.row < b.row; });
  Board board;
  board.resetBoard();
  for (const Placement& p : placements) {
    const int landed = board.placeChecker(p.column, p.piece);
    EXPECT_EQ(landed, p.row) << "checker for (" << p.column << ", " << p.row
                             << ") would float: it lands in row " << landed;
  }
  return board;
}

// A reset board whose column c (index c - 1) holds the pieces of columns[c - 1], bottom up;
// e.g. "XO" puts X in row 1 and O in row 2.
inline Board boardFromColumns(const std::array<std::string_view, BoardColumns>& columns) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    for (const char piece : columns[column - 1]) board.placeChecker(column, piece);
  }
  return board;
}

// A reset board filled to the heights given with a pattern that never makes four in a row:
// pairs of columns alternating by row, so no line holds more than two alike.
inline Board patternBoard(const ColumnHeights& heights) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= heights[column - 1]; ++row) {
      board.placeChecker(column,
                         ((column - 1) / 2 + (row - 1)) % 2 == 0 ? HumanPiece : ComputerPiece);
    }
  }
  return board;
}

}  // namespace zeltivor::testing
