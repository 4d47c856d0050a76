/*
 * Keeps the grid as arrays of columns with a height beside each column, so that finding room or
 * the landing row needs no search of the cells. Callers count from 1 and the code subtracts 1 for
 * the arrays; asserts alone check the ranges, so callers must keep to them.
 */
#include "board/board.h"

#include <cassert>

namespace zeltivor {

namespace {

[[maybe_unused]] bool isColumn(int column) {
  return column >= 1 && column <= BoardColumns;
}
[[maybe_unused]] bool isRow(int row) {
  return row >= 1 && row <= BoardRows;
}

}  // namespace

void Board::resetBoard() {
  for (auto& column : cells_) column.fill(EmptyCell);
  heights_.fill(0);
}

char Board::cellAt(int column, int row) const {
  assert(isColumn(column) && "column outside 1 to 8");
  assert(isRow(row) && "row outside 1 to 8");
  return cells_[column - 1][row - 1];
}

int Board::columnHeight(int column) const {
  assert(isColumn(column) && "column outside 1 to 8");
  return heights_[column - 1];
}

bool Board::columnHasRoom(int column) const {
  return columnHeight(column) < BoardRows;
}

bool Board::boardFull() const {
  for (int column = 1; column <= BoardColumns; ++column) {
    if (columnHasRoom(column)) return false;
  }
  return true;
}

int Board::placeChecker(int column, char piece) {
  assert(columnHasRoom(column) && "placeChecker on a full column");
  assert((piece == HumanPiece || piece == ComputerPiece) && "placeChecker with a non-piece");
  const int row = heights_[column - 1] + 1;  // the height is the top checker's row
  // Height and cell change together: with two checkers in the column, row is 3 and the piece goes
  // to index 2.
  heights_[column - 1] = row;
  cells_[column - 1][row - 1] = piece;
  return row;
}

}  // namespace zeltivor
