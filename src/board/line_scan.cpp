#include "board/line_scan.h"

#include <cassert>

namespace zeltivor {

namespace {

struct Step {
  int dColumn;
  int dRow;
};

// For each direction d = 1 to 4 (index d - 1): its first side, then its second side.
constexpr std::array<std::array<Step, 2>, DirectionCount> DirectionSides{{
    {{{0, +1}, {0, -1}}},    // 1 vertical: upwards, downwards
    {{{+1, +1}, {-1, -1}}},  // 2 rising diagonal: right and up, left and down
    {{{+1, 0}, {-1, 0}}},    // 3 horizontal: right, left
    {{{+1, -1}, {-1, +1}}},  // 4 falling diagonal: right and down, left and up
}};

constexpr int StepsPerSide = 3;

bool onBoard(int column, int row) {
  return column >= 1 && column <= BoardColumns && row >= 1 && row <= BoardRows;
}

}  // namespace

LineScanResult scanLines(const Board& board, int column, int row, char piece) {
  assert(onBoard(column, row) && "scanLines outside the board");
  const char opponent = piece == HumanPiece ? ComputerPiece : HumanPiece;

  LineScanResult result;
  for (int directionIndex = 0; directionIndex < DirectionCount; ++directionIndex) {
    int runLength = 1;  // the scanned cell itself counts as the piece's
    int openCount = 0;
    for (const Step& step : DirectionSides[directionIndex]) {
      bool insideRun = true;
      for (int distance = 1; distance <= StepsPerSide; ++distance) {
        const int c = column + distance * step.dColumn;
        const int r = row + distance * step.dRow;
        if (!onBoard(c, r)) continue;  // skipped: neither extends, ends nor counts
        const char cell = board.cellAt(c, r);
        if (insideRun) {
          if (cell == piece) {
            ++runLength;
            continue;
          }
          insideRun = false;  // this same cell is judged by the rule below
        }
        if (cell == opponent) break;  // ends this side at once
        ++openCount;                  // empty, or the piece's own beyond a gap
      }
    }
    result.runLength[directionIndex] = runLength;
    result.openCount[directionIndex] = openCount;
  }
  return result;
}

bool completesFour(const LineScanResult& result) {
  for (const int runLength : result.runLength) {
    if (runLength >= 4) return true;
  }
  return false;
}

}  // namespace zeltivor
