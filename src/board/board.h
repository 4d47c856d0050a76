#pragma once

#include <array>

namespace zeltivor {

inline constexpr char EmptyCell = '-';
inline constexpr char HumanPiece = 'X';
inline constexpr char ComputerPiece = 'O';
inline constexpr int BoardColumns = 8;
inline constexpr int BoardRows = 8;

// For each column 1 to 8 (index 0 to 7) the number of checkers in it, 0 to 8.
using ColumnHeights = std::array<int, BoardColumns>;

// The 8 x 8 holes and how full each column is. Positions are (column, row) from 1, column 1 on
// the left and row 1 at the bottom. A value-initialised board holds the empty text ('\0') in
// every cell, as a program reset leaves it; resetBoard makes every cell EmptyCell.
class Board {
 public:
  void resetBoard();
  char cellAt(int column, int row) const;
  bool columnHasRoom(int column) const;
  bool boardFull() const;
  // Puts the piece into the lowest empty cell of a column that has room; returns its row.
  int placeChecker(int column, char piece);
  int columnHeight(int column) const;
  const ColumnHeights& heights() const { return heights_; }

  friend bool operator==(const Board&, const Board&) = default;

 private:
  std::array<std::array<char, BoardRows>, BoardColumns> cells_{};
  ColumnHeights heights_{};
};

}  // namespace zeltivor
