#include "opponent/bitboard.h"

#include <array>

namespace zeltivor {

namespace {

// One of the four lines' steps: how far a bit moves, and the cells whose neighbour that step on
// is on the board (a step up from the top row would land in the next column's bottom row).
struct LineStep {
  int shift;
  CellSet staysOnBoard;
};

constexpr std::array<LineStep, 4> LineSteps{{
    {1, ~TopRow},                 // up
    {BoardRows + 1, ~TopRow},     // right and up
    {BoardRows, ~CellSet{0}},     // right: past column 8 the bits leave the word
    {BoardRows - 1, ~BottomRow},  // right and down
}};

// The cells whose neighbour one step on is in `cells`.
CellSet stepBack(CellSet cells, LineStep step) {
  return (cells >> step.shift) & step.staysOnBoard;
}

// The cells one step on from `cells`.
CellSet stepOn(CellSet cells, LineStep step) {
  return (cells & step.staysOnBoard) << step.shift;
}

}  // namespace

CellSet winningCells(CellSet pieces, CellSet occupied) {
  CellSet cells = 0;
  for (const LineStep step : LineSteps) {
    // aheadK: a piece K steps on; behindK: a piece K steps back.
    const CellSet ahead1 = stepBack(pieces, step);
    const CellSet ahead2 = stepBack(ahead1, step);
    const CellSet ahead3 = stepBack(ahead2, step);
    const CellSet behind1 = stepOn(pieces, step);
    const CellSet behind2 = stepOn(behind1, step);
    const CellSet behind3 = stepOn(behind2, step);
    cells |= (ahead1 & ahead2 & ahead3) | (behind1 & ahead1 & ahead2) |
             (behind1 & behind2 & ahead1) | (behind1 & behind2 & behind3);
  }
  return cells & ~occupied;
}

bool holdsFour(CellSet pieces) {
  for (const LineStep step : LineSteps) {
    const CellSet pairs = pieces & stepBack(pieces, step);
    if ((pairs & stepBack(pairs, step) & stepBack(stepBack(pairs, step), step)) != 0) return true;
  }
  return false;
}

Position Position::of(const Board& board, char mover) {
  Position position;
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= board.columnHeight(column); ++row) {
      const CellSet cell = cellOf(column, row);
      position.occupied_ |= cell;
      if (board.cellAt(column, row) == mover) position.mover_ |= cell;
    }
  }
  return position;
}

}  // namespace zeltivor
