#include "opponent/strong_move.h"

#include <bit>

#include "opponent/strong_search.h"

namespace zeltivor {

int chooseStrongColumn(const Board& board, char piece, std::int64_t nodeBudget,
                       StrongReport* report) {
  StrongReport found;
  const Position position = Position::of(board, piece);
  const Outlook outlook = outlookOf(position);
  int column = centremostColumn(outlook.moves);
  if (outlook.decided) {
    found.score = *outlook.decided;
  } else if (!std::has_single_bit(outlook.moves)) {
    // Iterative deepening: each finished depth orders the next, whose first move is the best
    // so far; a depth the budget cuts short is not used.
    StrongSearch search(nodeBudget);
    const int emptyCells = BoardColumns * BoardRows - position.checkers();
    for (int depth = 1; depth <= emptyCells; ++depth) {
      const auto best = search.bestMove(position, depth, column);
      if (!best) break;
      column = best->column;
      found.score = best->score;
      found.depth = depth;
      if (isDecided(best->score)) break;
    }
    found.nodes = search.nodes();
  }
  if (report != nullptr) *report = found;
  return column;
}

}  // namespace zeltivor
