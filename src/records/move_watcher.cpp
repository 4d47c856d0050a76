#include "records/move_watcher.h"

#include "board/line_scan.h"

namespace zeltivor::records {

void MoveWatcher::keyWaitBegins(const Screen& /*screen*/) {
  noticeMove();
  keyWaitIn(game_->state());
}

void MoveWatcher::textRowChanged(int /*row*/, const Screen& /*screen*/) {
  noticeMove();
}

void MoveWatcher::toneRequested(int /*frequencyHz*/, int /*durationIn32ndTicks*/) {
  noticeMove();
}

void MoveWatcher::noticeMove() {
  if (const auto move = moves_.newMove(game_->board())) moveMade(*move);
}

Outcome outcomeOf(const Board& board, int lastColumn) {
  const int row = board.columnHeight(lastColumn);
  const char piece = board.cellAt(lastColumn, row);
  if (!completesFour(scanLines(board, lastColumn, row, piece))) return Outcome::Tie;
  return piece == HumanPiece ? Outcome::HumanWins : Outcome::ComputerWins;
}

}  // namespace zeltivor::records
