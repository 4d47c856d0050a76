#include "records/move_tracker.h"

namespace zeltivor::records {

std::optional<MoveTracker::Move> MoveTracker::newMove(const Board& board) {
  std::optional<Move> placed;
  for (int column = 1; column <= BoardColumns && !placed; ++column) {
    const int height = board.columnHeight(column);
    if (height > heights_[column - 1]) placed = Move{column, board.cellAt(column, height)};
  }
  heights_ = board.heights();
  return placed;
}

}  // namespace zeltivor::records
