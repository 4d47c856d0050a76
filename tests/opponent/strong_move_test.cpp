#include "opponent/strong_move.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "board/board_builder.h"
#include "board/line_scan.h"
#include "opponent/random_boards.h"
#include "opponent/strong_search.h"

namespace zeltivor {
namespace {

using testing::boardWith;
using testing::checkersOn;
using testing::patternBoard;
using testing::pieceToMove;
using testing::Placement;
using testing::quietBoard;

constexpr char X = HumanPiece;
constexpr char O = ComputerPiece;

// ---------------------------------------------------------------------------------------------
// Known positions, the computer to move.

struct KnownPosition {
  std::string name;
  std::vector<Placement> placements;
  std::vector<int> columns;  // the columns it may play
  // The value it must find: a win with this many more checkers, 0 for no such claim.
  int winsWithCheckers;
};

const std::vector<KnownPosition>& knownPositions() {
  static const std::vector<KnownPosition> positions{
      {"TakesItsWinBeforeBlocking",
       {{1, 1, X}, {2, 1, X}, {3, 1, X}, {6, 1, O}, {6, 2, O}, {6, 3, O}},
       {6},
       1},
      {"TakesADiagonalWin",
       {{1, 1, O},
        {2, 1, X},
        {2, 2, O},
        {3, 1, X},
        {3, 2, X},
        {3, 3, O},
        {4, 1, X},
        {4, 2, O},
        {4, 3, X}},
       {4},
       1},
      {"BlocksTheHumansFourOnARow",
       {{1, 1, X}, {2, 1, X}, {3, 1, X}, {1, 2, O}, {2, 2, O}},
       {4},
       0},
      {"BlocksTheHumansFourInAColumn",
       {{6, 1, X}, {6, 2, X}, {6, 3, X}, {4, 1, O}, {5, 1, O}},
       {6},
       0},
      // Either end of its open two makes an open three: two winning cells, one move to block.
      {"PlaysTheQuickestForcedWin", {{3, 1, O}, {4, 1, O}, {3, 2, X}, {4, 2, X}}, {2, 5}, 3},
      // The human wins at (1, 2) and (5, 2): a checker beneath either lets the human play it.
      {"NeverPlaysBeneathTheHumansWinningCell",
       {{2, 1, O}, {3, 1, X}, {4, 1, O}, {2, 2, X}, {3, 2, X}, {4, 2, X}, {7, 1, O}},
       {2, 3, 4, 6, 7, 8},
       0},
  };
  return positions;
}

class StrongKnownPositionTest : public ::testing::TestWithParam<KnownPosition> {};

TEST_P(StrongKnownPositionTest, PlaysAGoodColumn) {
  const KnownPosition& known = GetParam();
  const Board board = boardWith(known.placements);
  StrongReport report;
  const int column = chooseStrongColumn(board, O, StrongNodeBudget, &report);
  EXPECT_NE(std::find(known.columns.begin(), known.columns.end(), column), known.columns.end())
      << "column " << column;
  if (known.winsWithCheckers > 0) {
    ASSERT_TRUE(report.score.has_value());
    EXPECT_EQ(*report.score, WinScore - (checkersOn(board) + known.winsWithCheckers));
  }
  EXPECT_EQ(boardWith(known.placements), board) << "the board is not changed";
}

INSTANTIATE_TEST_SUITE_P(KnownPositions, StrongKnownPositionTest,
                         ::testing::ValuesIn(knownPositions()),
                         [](const ::testing::TestParamInfo<KnownPosition>& info) {
                           return info.param.name;
                         });

TEST(StrongMoveTest, AFullBoardHasNoColumn) {
  EXPECT_EQ(chooseStrongColumn(patternBoard({8, 8, 8, 8, 8, 8, 8, 8}), O), 0);
}

TEST(StrongMoveTest, TheOnlyColumnWithRoomIsPlayedWithoutASearch) {
  StrongReport report;
  EXPECT_EQ(
      chooseStrongColumn(patternBoard({8, 8, 5, 8, 8, 8, 8, 8}), O, StrongNodeBudget, &report), 3);
  EXPECT_EQ(report.nodes, 0);
}

TEST(StrongMoveTest, TheSearchKeepsToItsBudget) {
  Board empty;
  empty.resetBoard();
  for (const std::int64_t budget : {std::int64_t{1}, std::int64_t{50}, StrongNodeBudget}) {
    StrongReport report;
    const int column = chooseStrongColumn(empty, O, budget, &report);
    EXPECT_GE(column, 1);
    EXPECT_LE(column, BoardColumns);
    EXPECT_LE(report.nodes, budget + 1) << "budget " << budget;
  }
}

TEST(StrongMoveTest, TheSameBoardGetsTheSameAnswer) {
  std::mt19937 random(7);
  for (int i = 0; i < 5; ++i) {
    const Board board = quietBoard(random, 20);
    StrongReport first;
    StrongReport second;
    EXPECT_EQ(chooseStrongColumn(board, O, StrongNodeBudget, &first),
              chooseStrongColumn(board, O, StrongNodeBudget, &second));
    EXPECT_EQ(first.nodes, second.nodes);
    EXPECT_EQ(first.score, second.score);
  }
}

// ---------------------------------------------------------------------------------------------
// The search against a plain reference: every move tried to the end of the game, through the
// board and the line scan alone, in the search's own values.

int referenceValue(const Board& board, char mover) {
  if (board.boardFull()) return 0;
  int best = -Unbounded;
  for (int column = 1; column <= BoardColumns; ++column) {
    if (!board.columnHasRoom(column)) continue;
    Board next = board;
    const int row = next.placeChecker(column, mover);
    const int value = completesFour(scanLines(next, column, row, mover))
                          ? WinScore - checkersOn(next)
                          : -referenceValue(next, mover == X ? O : X);
    best = std::max(best, value);
  }
  return best;
}

int valueOfMove(const Board& board, char mover, int column) {
  Board next = board;
  const int row = next.placeChecker(column, mover);
  if (completesFour(scanLines(next, column, row, mover))) return WinScore - checkersOn(next);
  return -referenceValue(next, mover == X ? O : X);
}

// Near the end of a game, where the reference sees everything: a fresh search to the end, a
// search deepened to the end over one table (no entry of a shallower depth may mislead it), and
// the move chosen all keep the value.
TEST(SearchAgainstTheReference, EndingsAreSolvedAsTheReferenceSolvesThem) {
  for (unsigned seed = 0; seed < 150; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 random(seed);
    const int emptyCells = std::uniform_int_distribution<int>(1, 8)(random);
    const Board board = quietBoard(random, BoardColumns * BoardRows - emptyCells);
    const char mover = pieceToMove(checkersOn(board));
    const int expected = referenceValue(board, mover);
    const Position position = Position::of(board, mover);

    EXPECT_EQ(StrongSearch(1 << 30).value(position, emptyCells), expected);
    StrongSearch deepening(1 << 30);
    for (int depth = 1; depth < emptyCells; ++depth) ASSERT_TRUE(deepening.value(position, depth));
    EXPECT_EQ(deepening.value(position, emptyCells), expected);
    const int column = chooseStrongColumn(board, mover);
    ASSERT_TRUE(board.columnHasRoom(column)) << "column " << column;
    EXPECT_EQ(valueOfMove(board, mover, column), expected) << "column " << column;
  }
}

// The same tree as the search, every node of it visited: no pruning, no table, no order.
int plainValue(const Position& position, int depth) {
  const Outlook outlook = outlookOf(position);
  if (outlook.decided) return *outlook.decided;
  if (depth == 0) return evaluate(position, outlook);
  int best = -Unbounded;
  for (int column = 1; column <= BoardColumns; ++column) {
    const CellSet cell = outlook.moves & columnCells(column);
    if (cell == 0) continue;
    Position next = position;
    next.play(cell);
    best = std::max(best, -plainValue(next, depth - 1));
  }
  return best;
}

// In the middle of a game, to a fixed depth. Every way to a position takes the same number of
// checkers, so within one search a position always comes with the same depth left: the table
// and the pruning may save work but never change the value, in the full table or in one of 16
// entries where positions keep taking each other's place.
TEST(SearchAgainstThePlainTree, PruningAndTheTableKeepTheValue) {
  for (unsigned seed = 0; seed < 300; ++seed) {
    std::mt19937 random(seed);
    const int checkers = std::uniform_int_distribution<int>(8, 40)(random);
    const int depth = std::uniform_int_distribution<int>(3, 6)(random);
    const Position position = Position::of(quietBoard(random, checkers), pieceToMove(checkers));
    const int expected = plainValue(position, depth);
    for (const int tableBits : {StrongSearch::DefaultTableBits, 4}) {
      StrongSearch search(1 << 30, tableBits);
      EXPECT_EQ(search.value(position, depth), expected)
          << "seed " << seed << ": " << checkers << " checkers, depth " << depth << ", table of 2^"
          << tableBits;
    }
  }
}

}  // namespace
}  // namespace zeltivor
