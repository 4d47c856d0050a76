#include "records/move_tracker.h"

namespace zeltivor::records {

std::optional<MoveTracker::Move> MoveTracker::newMove(const Board& board) {
  std::optional<Move> placed;
  for (int column = 1; column <= BoardColumns; ++column) {
    const int height = board.columnHeight(column);
    int& known = heights_[column - 1];
    if (height > known && !placed) placed = Move{column, board.cellAt(column, height)};
    if (height < known || placed) known = height;
  }
  return placed;
}

}  // namespace zeltivor::records
