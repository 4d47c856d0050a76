#pragma once

// Boards reached by random play, for tests that hold the search to a plain reference.

#include <random>
#include <vector>

#include "board/board.h"
#include "board/line_scan.h"

namespace zeltivor::testing {

// The piece to move on a board of this many checkers, the human having moved first.
inline char pieceToMove(int checkers) {
  return checkers % 2 == 0 ? HumanPiece : ComputerPiece;
}

inline int checkersOn(const Board& board) {
  int checkers = 0;
  for (const int height : board.heights()) checkers += height;
  return checkers;
}

// `checkers` random moves in turn from the empty board.
inline Board randomlyPlayedBoard(std::mt19937& random, int checkers) {
  Board board;
  board.resetBoard();
  for (int played = 0; played < checkers; ++played) {
    int column = 0;
    do {
      column = std::uniform_int_distribution<int>(1, BoardColumns)(random);
    } while (!board.columnHasRoom(column));
    board.placeChecker(column, pieceToMove(played));
  }
  return board;
}

// Whether the side to move could complete four at once.
inline bool canWinAtOnce(const Board& board, char piece) {
  for (int column = 1; column <= BoardColumns; ++column) {
    if (board.columnHasRoom(column) &&
        completesFour(scanLines(board, column, board.columnHeight(column) + 1, piece))) {
      return true;
    }
  }
  return false;
}

// A quiet board of `checkers` checkers: random moves in turn, each among those that neither
// make four nor leave the other side a four to complete at once, from the start again when
// there is none. Nobody has four, and the side to move cannot win at once.
inline Board quietBoard(std::mt19937& random, int checkers) {
  for (;;) {
    Board board;
    board.resetBoard();
    int played = 0;
    for (; played < checkers; ++played) {
      const char piece = pieceToMove(played);
      const char other = pieceToMove(played + 1);
      std::vector<int> columns;
      for (int column = 1; column <= BoardColumns; ++column) {
        if (!board.columnHasRoom(column)) continue;
        Board tried = board;
        const int row = tried.placeChecker(column, piece);
        if (!completesFour(scanLines(tried, column, row, piece)) && !canWinAtOnce(tried, other)) {
          columns.push_back(column);
        }
      }
      if (columns.empty()) break;
      board.placeChecker(
          columns[std::uniform_int_distribution<std::size_t>(0, columns.size() - 1)(random)],
          piece);
    }
    if (played == checkers) return board;
  }
}

}  // namespace zeltivor::testing
