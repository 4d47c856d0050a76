#pragma once

#include <bit>
#include <cstdint>

#include "board/board.h"

namespace zeltivor {

// A set of cells, one bit a cell: bit 8 × (column − 1) + (row − 1), so each column is a byte
// with its bottom row in the low bit. The 64 cells fill the word exactly, so a step that would
// leave the board through the top or bottom row is masked rather than caught by a spare bit.
using CellSet = std::uint64_t;

inline constexpr CellSet BottomRow = 0x0101010101010101;
inline constexpr CellSet TopRow = BottomRow << (BoardRows - 1);
inline constexpr CellSet OddRows = 0x5555555555555555;  // rows 1, 3, 5, 7

constexpr CellSet cellOf(int column, int row) {
  return CellSet{1} << (BoardRows * (column - 1) + row - 1);
}

constexpr CellSet columnCells(int column) {
  return CellSet{0xff} << (BoardRows * (column - 1));
}

// The column 1 to 8 of a set's lowest cell; the set must not be empty.
constexpr int columnOfLowestCell(CellSet cells) {
  return std::countr_zero(cells) / BoardRows + 1;
}

// The cells above any of `cells` in their columns.
constexpr CellSet cellsAbove(CellSet cells) {
  // Each shift is masked to keep the bits in their column: the low rows it would fill come from
  // the column before.
  cells |= (cells << 1) & ~BottomRow;
  cells |= (cells << 2) & ~(BottomRow * 0x03);
  cells |= (cells << 4) & ~(BottomRow * 0x0f);
  return (cells << 1) & ~BottomRow;
}

// The empty cells where one more checker of `pieces` would stand in a line of four or more.
CellSet winningCells(CellSet pieces, CellSet occupied);

// Whether the cells hold four in a line.
bool holdsFour(CellSet pieces);

// The board for a search that plays millions of moves: the checkers of the side to move and
// every checker. Gravity keeps the occupied cells of a column at its bottom.
class Position {
 public:
  // The board with `mover` ("X" or "O") to play.
  static Position of(const Board& board, char mover);

  CellSet mover() const { return mover_; }
  CellSet opponent() const { return mover_ ^ occupied_; }
  CellSet occupied() const { return occupied_; }
  int checkers() const { return std::popcount(occupied_); }
  // The lowest free cell of every column that has room.
  CellSet playable() const { return ((occupied_ << 1) | BottomRow) & ~occupied_; }

  // Drops the mover's checker into the free cell `cell` (one of playable()); the other side moves
  // next.
  void play(CellSet cell) {
    mover_ = opponent();
    occupied_ |= cell;
  }

  friend bool operator==(const Position&, const Position&) = default;

 private:
  CellSet mover_ = 0;
  CellSet occupied_ = 0;
};

}  // namespace zeltivor
