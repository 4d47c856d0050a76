#pragma once

#include <cstdint>
#include <cstdlib>
#include <optional>
#include <vector>

#include "opponent/bitboard.h"

namespace zeltivor {

// A position's value to the side to move. A win whose last checker is the board's n-th scores
// WinScore − n, so that a quicker win scores higher and a later loss lower; a loss the negative,
// a tie 0. Values strictly between the decided ones are the evaluation's guesses.
inline constexpr int WinScore = 100000;
inline constexpr int Unbounded = WinScore + 1;

constexpr bool isDecided(int score) {
  return std::abs(score) > WinScore - 2 * BoardColumns * BoardRows;
}

// What the next two checkers decide of a position, before any search: a win at once, a loss
// whatever is played, or the moves worth looking at.
struct Outlook {
  std::optional<int> decided;
  // When decided: the winning cells, or for a loss the cells that block a threat if any do.
  // Else the playable cells that neither leave a threat open nor lie beneath one.
  CellSet moves = 0;
  CellSet moverWins = 0;
  CellSet opponentWins = 0;
};

Outlook outlookOf(const Position& position);

// A guess at an undecided position's value to the side to move, from its outlook.
int evaluate(const Position& position, const Outlook& outlook);

// Of a set of playable cells, the column a centre-first order meets first.
int centremostColumn(CellSet cells);

// A move and its value to the side that plays it.
struct ScoredMove {
  int column = 0;
  int score = 0;
};

// Negamax with alpha-beta pruning and a transposition table, over a budget of positions: the
// budget, not the clock, ends a search, so the same position always gets the same answer. The
// table lives as long as the search, so iterative deepening reuses what shallower depths found.
class StrongSearch {
 public:
  // 2^16 entries of 24 bytes hold a budget's worth of positions with room to spare.
  static constexpr int DefaultTableBits = 16;

  // A table of 2^tableBits entries; each position has one place in it, the last one there
  // holding it.
  explicit StrongSearch(std::int64_t nodeBudget, int tableBits = DefaultTableBits);

  // The position's value, looking `depth` checkers ahead; nothing when the budget ran out.
  std::optional<int> value(const Position& position, int depth);
  // The best move of an undecided position at `depth`, trying `firstColumn` first; nothing
  // when the budget ran out.
  std::optional<ScoredMove> bestMove(const Position& position, int depth, int firstColumn);
  std::int64_t nodes() const { return nodes_; }

 private:
  enum class Bound : std::uint8_t { Exact, Lower, Upper };
  struct Entry {
    CellSet occupied = 0;
    CellSet mover = 0;
    int score = 0;
    std::int8_t depth = -1;  // none yet
    Bound bound = Bound::Exact;
    std::uint8_t column = 0;
  };

  int negamax(const Position& position, int depth, int alpha, int beta);
  // Searches the moves in order; the best move and its value, or nothing when the budget ran out.
  std::optional<ScoredMove> searchMoves(const Position& position, CellSet moves, int firstColumn,
                                        int depth, int alpha, int beta);
  Entry& entryFor(const Position& position);

  std::int64_t nodeBudget_;
  int tableBits_;
  std::int64_t nodes_ = 0;
  bool outOfBudget_ = false;
  std::vector<Entry> table_;
};

}  // namespace zeltivor
