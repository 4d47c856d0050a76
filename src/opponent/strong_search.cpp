#include "opponent/strong_search.h"

#include <algorithm>
#include <array>
#include <bit>

namespace zeltivor {

namespace {

constexpr std::array<int, BoardColumns> CentreFirst{4, 5, 3, 6, 2, 7, 1, 8};

int lossAfter(int checkers) {
  return -(WinScore - checkers);
}

CellSet columnsFrom(int first, int last) {
  CellSet cells = 0;
  for (int column = first; column <= last; ++column) cells |= columnCells(column);
  return cells;
}

// Central checkers take part in more lines of four: each ring nearer the centre counts once more.
int centrality(CellSet pieces) {
  static const std::array<CellSet, 3> Rings{columnsFrom(2, 7), columnsFrom(3, 6),
                                            columnsFrom(4, 5)};
  int value = std::popcount(pieces);
  for (const CellSet ring : Rings) value += std::popcount(pieces & ring);
  return value;
}

// As the board fills in turn, the first player can make the second fill the cell beneath a
// threat in an odd row, and the second player beneath one in an even row: those threats tend to
// win in the end. A threat above the other side's threat in its column counts little, as the
// lower one comes first.
int threatValue(CellSet wins, CellSet otherWins, bool firstPlayer) {
  const CellSet favoured = firstPlayer ? OddRows : ~OddRows;
  const CellSet live = wins & ~cellsAbove(otherWins);
  return 6 * std::popcount(live & favoured) + 2 * std::popcount(live & ~favoured) +
         std::popcount(wins & ~live);
}

// The playable cells in the order to search them: `firstColumn`'s, then the moves that leave the
// mover the most winning cells, centre first among equals.
struct OrderedMoves {
  std::array<CellSet, BoardColumns> cells{};
  int count = 0;
};

OrderedMoves orderMoves(const Position& position, CellSet moves, int firstColumn) {
  OrderedMoves ordered;
  std::array<int, BoardColumns> rank{};
  for (const int column : CentreFirst) {
    const CellSet cell = moves & columnCells(column);
    if (cell == 0) continue;
    const int wins =
        std::popcount(winningCells(position.mover() | cell, position.occupied() | cell));
    const int at = ordered.count++;
    ordered.cells[at] = cell;
    rank[at] = column == firstColumn ? BoardColumns * BoardRows + 1 : wins;
  }
  // A stable insertion sort keeps the centre-first order among equal ranks.
  for (int i = 1; i < ordered.count; ++i) {
    for (int j = i; j > 0 && rank[j] > rank[j - 1]; --j) {
      std::swap(rank[j], rank[j - 1]);
      std::swap(ordered.cells[j], ordered.cells[j - 1]);
    }
  }
  return ordered;
}

}  // namespace

Outlook outlookOf(const Position& position) {
  const CellSet playable = position.playable();
  if (playable == 0) return {0, 0, 0, 0};  // a full board is a tie
  const int checkers = position.checkers();
  const CellSet moverWins = winningCells(position.mover(), position.occupied());
  if ((moverWins & playable) != 0) return {WinScore - (checkers + 1), moverWins & playable, 0, 0};
  const CellSet opponentWins = winningCells(position.opponent(), position.occupied());
  const CellSet threats = opponentWins & playable;
  if ((threats & (threats - 1)) != 0) return {lossAfter(checkers + 2), threats, 0, 0};
  const CellSet choices = threats != 0 ? threats : playable;
  // A checker beneath the opponent's winning cell lets the opponent play it next.
  const CellSet safe = choices & ~((opponentWins >> 1) & ~TopRow);
  if (safe == 0) return {lossAfter(checkers + 2), choices, 0, 0};
  return {std::nullopt, safe, moverWins, opponentWins};
}

int evaluate(const Position& position, const Outlook& outlook) {
  const bool moverFirst = position.checkers() % 2 == 0;
  const int threats = threatValue(outlook.moverWins, outlook.opponentWins, moverFirst) -
                      threatValue(outlook.opponentWins, outlook.moverWins, !moverFirst);
  return 8 * threats + centrality(position.mover()) - centrality(position.opponent());
}

int centremostColumn(CellSet cells) {
  for (const int column : CentreFirst) {
    if ((cells & columnCells(column)) != 0) return column;
  }
  return 0;
}

StrongSearch::StrongSearch(std::int64_t nodeBudget, int tableBits)
    : nodeBudget_(nodeBudget), tableBits_(tableBits), table_(std::size_t{1} << tableBits) {}

StrongSearch::Entry& StrongSearch::entryFor(const Position& position) {
  const CellSet hash =
      position.occupied() * 0x9e3779b97f4a7c15 ^ position.mover() * 0xc2b2ae3d27d4eb4f;
  return table_[hash >> (64 - tableBits_)];
}

std::optional<int> StrongSearch::value(const Position& position, int depth) {
  const int score = negamax(position, depth, -Unbounded, Unbounded);
  if (outOfBudget_) return std::nullopt;
  return score;
}

std::optional<ScoredMove> StrongSearch::bestMove(const Position& position, int depth,
                                                 int firstColumn) {
  return searchMoves(position, outlookOf(position).moves, firstColumn, depth, -Unbounded,
                     Unbounded);
}

std::optional<ScoredMove> StrongSearch::searchMoves(const Position& position, CellSet moves,
                                                    int firstColumn, int depth, int alpha,
                                                    int beta) {
  const OrderedMoves ordered = orderMoves(position, moves, firstColumn);
  ScoredMove best{0, -Unbounded};
  for (int i = 0; i < ordered.count; ++i) {
    Position next = position;
    next.play(ordered.cells[i]);
    const int score = -negamax(next, depth - 1, -beta, -alpha);
    if (outOfBudget_) return std::nullopt;
    if (score > best.score) best = {columnOfLowestCell(ordered.cells[i]), score};
    alpha = std::max(alpha, score);
    if (alpha >= beta) break;
  }
  return best;
}

int StrongSearch::negamax(const Position& position, int depth, int alpha, int beta) {
  if (++nodes_ > nodeBudget_) {
    outOfBudget_ = true;
    return 0;
  }
  const Outlook outlook = outlookOf(position);
  if (outlook.decided) return *outlook.decided;
  if (depth <= 0) return evaluate(position, outlook);

  Entry& entry = entryFor(position);
  int firstColumn = 0;
  if (entry.depth >= 0 && entry.occupied == position.occupied() &&
      entry.mover == position.mover()) {
    firstColumn = entry.column;
    if (entry.depth >= depth) {
      if (entry.bound == Bound::Exact) return entry.score;
      if (entry.bound == Bound::Lower) alpha = std::max(alpha, entry.score);
      if (entry.bound == Bound::Upper) beta = std::min(beta, entry.score);
      if (alpha >= beta) return entry.score;
    }
  }

  const std::optional<ScoredMove> best =
      searchMoves(position, outlook.moves, firstColumn, depth, alpha, beta);
  if (!best) return 0;
  const Bound bound = best->score <= alpha  ? Bound::Upper
                      : best->score >= beta ? Bound::Lower
                                            : Bound::Exact;
  entry = {position.occupied(),
           position.mover(),
           best->score,
           static_cast<std::int8_t>(depth),
           bound,
           static_cast<std::uint8_t>(best->column)};
  return best->score;
}

}  // namespace zeltivor
