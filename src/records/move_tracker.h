#pragma once

#include <optional>

#include "board/board.h"

namespace zeltivor::records {

// Reads the moves off the board as they are placed: a column grown by one since the last look.
// The game places at most one checker between two events that an observer hears of.
class MoveTracker {
 public:
  struct Move {
    int column;
    char piece;
  };

  // The checker placed since the last look, if any. A board emptied by a new game starts the
  // count afresh.
  std::optional<Move> newMove(const Board& board);

 private:
  ColumnHeights heights_{};
};

}  // namespace zeltivor::records
