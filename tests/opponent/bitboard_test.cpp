#include "opponent/bitboard.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "board/line_scan.h"
#include "opponent/random_boards.h"

namespace zeltivor {
namespace {

using testing::checkersOn;
using testing::pieceToMove;
using testing::randomlyPlayedBoard;

char otherPiece(char piece) {
  return piece == HumanPiece ? ComputerPiece : HumanPiece;
}

// Boards of every stage, fours and full boards among them.
std::vector<Board> randomBoards() {
  std::mt19937 random(1);
  std::vector<Board> boards;
  for (int i = 0; i < 300; ++i) {
    const int checkers = std::uniform_int_distribution<int>(0, BoardColumns * BoardRows)(random);
    boards.push_back(randomlyPlayedBoard(random, checkers));
  }
  return boards;
}

TEST(BitboardAgainstTheLineScan, WinningCellsAreTheEmptyCellsWhereTheScanFindsFour) {
  for (const Board& board : randomBoards()) {
    for (const char piece : {HumanPiece, ComputerPiece}) {
      const Position position = Position::of(board, piece);
      const CellSet wins = winningCells(position.mover(), position.occupied());
      for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= BoardRows; ++row) {
          const bool empty = row > board.columnHeight(column);
          const bool scanWins = empty && completesFour(scanLines(board, column, row, piece));
          EXPECT_EQ((wins & cellOf(column, row)) != 0, scanWins)
              << piece << " at (" << column << ", " << row << ")";
        }
      }
    }
  }
}

TEST(BitboardAgainstTheLineScan, FourInALineIsFoundWhereTheScanFindsIt) {
  for (const Board& board : randomBoards()) {
    for (const char piece : {HumanPiece, ComputerPiece}) {
      bool scanFindsFour = false;
      for (int column = 1; column <= BoardColumns; ++column) {
        for (int row = 1; row <= board.columnHeight(column); ++row) {
          scanFindsFour = scanFindsFour || (board.cellAt(column, row) == piece &&
                                            completesFour(scanLines(board, column, row, piece)));
        }
      }
      EXPECT_EQ(holdsFour(Position::of(board, piece).mover()), scanFindsFour) << piece;
    }
  }
}

TEST(BitboardAgainstTheLineScan, PlayingAMoveIsPlacingTheChecker) {
  for (const Board& board : randomBoards()) {
    const char piece = pieceToMove(checkersOn(board));
    const Position position = Position::of(board, piece);
    for (int column = 1; column <= BoardColumns; ++column) {
      const CellSet cell = position.playable() & columnCells(column);
      ASSERT_EQ(cell != 0, board.columnHasRoom(column)) << "column " << column;
      if (cell == 0) continue;
      EXPECT_EQ(cell, cellOf(column, board.columnHeight(column) + 1));
      EXPECT_EQ(columnOfLowestCell(cell), column);
      Position played = position;
      played.play(cell);
      Board placed = board;
      placed.placeChecker(column, piece);
      EXPECT_EQ(played, Position::of(placed, otherPiece(piece))) << "column " << column;
    }
  }
}

TEST(BitboardTest, CellsAboveAreThoseHigherInTheSameColumn) {
  std::mt19937_64 random(3);
  for (int i = 0; i < 1000; ++i) {
    // Sparse sets as well as dense ones.
    const CellSet cells = i % 2 == 0 ? random() : random() & random() & random();
    CellSet above = 0;
    for (int column = 1; column <= BoardColumns; ++column) {
      for (int row = 1; row <= BoardRows; ++row) {
        if ((cells & cellOf(column, row)) == 0) continue;
        for (int higher = row + 1; higher <= BoardRows; ++higher) above |= cellOf(column, higher);
      }
    }
    EXPECT_EQ(cellsAbove(cells), above) << std::hex << cells;
  }
}

// Lines that end at the board's edges: a step past the top row must not reach the next column.
TEST(BitboardTest, LinesDoNotWrapAroundTheBoardsEdges) {
  // Rows 6 to 8 of column 1 and row 1 of column 2 follow each other as bits, not on the board.
  const CellSet wrapped = cellOf(1, 6) | cellOf(1, 7) | cellOf(1, 8) | cellOf(2, 1);
  EXPECT_FALSE(holdsFour(wrapped));
  EXPECT_EQ(winningCells(cellOf(1, 6) | cellOf(1, 7) | cellOf(1, 8), 0) & cellOf(2, 1), 0u);
  // A falling diagonal from the bottom row of column 1 leads nowhere; from row 4 it is a line.
  const CellSet falling = cellOf(1, 4) | cellOf(2, 3) | cellOf(3, 2);
  EXPECT_EQ(winningCells(falling, falling), cellOf(4, 1));
  // The rising diagonal through the top right corner.
  const CellSet rising = cellOf(5, 5) | cellOf(6, 6) | cellOf(7, 7);
  EXPECT_EQ(winningCells(rising, rising), cellOf(4, 4) | cellOf(8, 8));
}

}  // namespace
}  // namespace zeltivor
