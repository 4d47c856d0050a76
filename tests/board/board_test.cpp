#include "board/board.h"

#include <gtest/gtest.h>

#include "board/board_builder.h"

namespace zeltivor {
namespace {

using testing::boardWith;

TEST(BoardTest, ValueInitialisedBoardHoldsTheEmptyTextEverywhere) {
  const Board board{};
  for (int column = 1; column <= BoardColumns; ++column) {
    EXPECT_EQ(board.columnHeight(column), 0);
    EXPECT_TRUE(board.columnHasRoom(column));
    for (int row = 1; row <= BoardRows; ++row) {
      EXPECT_EQ(board.cellAt(column, row), '\0') << column << "," << row;
    }
  }
  EXPECT_FALSE(board.boardFull());
}

TEST(BoardTest, ResetBoardEmptiesEveryCellAndHeight) {
  Board board{};
  board.placeChecker(3, HumanPiece);
  board.placeChecker(3, ComputerPiece);
  board.placeChecker(8, ComputerPiece);
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    EXPECT_EQ(board.columnHeight(column), 0);
    EXPECT_EQ(board.heights()[column - 1], 0);
    for (int row = 1; row <= BoardRows; ++row) {
      EXPECT_EQ(board.cellAt(column, row), EmptyCell) << column << "," << row;
    }
  }
  EXPECT_FALSE(board.boardFull());
}

TEST(BoardTest, PlaceCheckerStacksFromTheBottomAndReturnsTheRow) {
  Board board;
  board.resetBoard();
  for (int row = 1; row <= BoardRows; ++row) {
    ASSERT_TRUE(board.columnHasRoom(5));
    const char piece = row % 2 == 1 ? HumanPiece : ComputerPiece;
    EXPECT_EQ(board.placeChecker(5, piece), row);
    EXPECT_EQ(board.columnHeight(5), row);
    EXPECT_EQ(board.heights()[4], row);
    EXPECT_EQ(board.cellAt(5, row), piece);
    if (row < BoardRows) {
      EXPECT_EQ(board.cellAt(5, row + 1), EmptyCell);
    }
  }
  EXPECT_FALSE(board.columnHasRoom(5));
  // The other columns are untouched.
  for (int column = 1; column <= BoardColumns; ++column) {
    if (column == 5) continue;
    EXPECT_EQ(board.columnHeight(column), 0);
    EXPECT_EQ(board.cellAt(column, 1), EmptyCell);
  }
}

TEST(BoardTest, BoardIsFullOnlyWhenEveryColumnIsFull) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    for (int row = 1; row <= BoardRows; ++row) {
      EXPECT_FALSE(board.boardFull());
      board.placeChecker(column, (column + row) % 2 == 0 ? HumanPiece : ComputerPiece);
    }
  }
  EXPECT_TRUE(board.boardFull());
  for (int column = 1; column <= BoardColumns; ++column) EXPECT_FALSE(board.columnHasRoom(column));
}

TEST(BoardTest, SevenFullColumnsAreNotAFullBoard) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    const int height = column == 6 ? 7 : 8;
    for (int row = 1; row <= height; ++row) board.placeChecker(column, HumanPiece);
  }
  EXPECT_FALSE(board.boardFull());
  EXPECT_TRUE(board.columnHasRoom(6));
  EXPECT_EQ(board.placeChecker(6, ComputerPiece), 8);
  EXPECT_TRUE(board.boardFull());
}

TEST(BoardTest, EqualityComparesCellsAndHeights) {
  const Board a = boardWith({{1, 1, HumanPiece}, {1, 2, ComputerPiece}, {4, 1, HumanPiece}});
  Board b;
  b.resetBoard();
  b.placeChecker(4, HumanPiece);
  b.placeChecker(1, HumanPiece);
  b.placeChecker(1, ComputerPiece);
  EXPECT_EQ(a, b);
  b.placeChecker(2, ComputerPiece);
  EXPECT_NE(a, b);
  Board reset;
  reset.resetBoard();
  EXPECT_NE(reset, Board{});  // '-' is not the empty text
}

TEST(BoardBuilderTest, PlacesListedCheckersInAnyOrderRespectingGravity) {
  const Board board = boardWith({{2, 3, HumanPiece}, {2, 1, ComputerPiece}, {2, 2, HumanPiece}});
  EXPECT_EQ(board.columnHeight(2), 3);
  EXPECT_EQ(board.cellAt(2, 1), ComputerPiece);
  EXPECT_EQ(board.cellAt(2, 2), HumanPiece);
  EXPECT_EQ(board.cellAt(2, 3), HumanPiece);
  EXPECT_EQ(board.cellAt(2, 4), EmptyCell);
}

#if GTEST_HAS_DEATH_TEST && !defined(NDEBUG)
TEST(BoardDeathTest, PositionsOffTheGridAreMisuse) {
  Board board;
  board.resetBoard();
  EXPECT_DEATH((void)board.cellAt(0, 1), "column");
  EXPECT_DEATH((void)board.cellAt(9, 1), "column");
  EXPECT_DEATH((void)board.cellAt(1, 0), "row");
  EXPECT_DEATH((void)board.cellAt(1, 9), "row");
  EXPECT_DEATH((void)board.columnHasRoom(0), "column");
  EXPECT_DEATH((void)board.columnHasRoom(9), "column");
  EXPECT_DEATH((void)board.columnHeight(9), "column");
  EXPECT_DEATH(board.placeChecker(0, HumanPiece), "column");
  EXPECT_DEATH(board.placeChecker(9, HumanPiece), "column");
}

TEST(BoardDeathTest, PlacingIntoAFullColumnIsMisuse) {
  Board board;
  board.resetBoard();
  for (int row = 1; row <= BoardRows; ++row) board.placeChecker(2, HumanPiece);
  EXPECT_DEATH(board.placeChecker(2, ComputerPiece), "full column");
}

TEST(BoardDeathTest, PlacingSomethingOtherThanAPieceIsMisuse) {
  Board board;
  board.resetBoard();
  EXPECT_DEATH(board.placeChecker(2, EmptyCell), "non-piece");
}
#endif

}  // namespace
}  // namespace zeltivor
