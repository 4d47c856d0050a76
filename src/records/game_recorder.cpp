#include "records/game_recorder.h"

#include "board/line_scan.h"
#include "game/zeltivor_run.h"

namespace zeltivor::records {

GameRecorder::GameRecorder(std::string program, std::string date, Finished finished)
    : program_(std::move(program)), date_(std::move(date)), finished_(std::move(finished)) {}

void GameRecorder::keyWaitBegins(const Screen& /*screen*/) {
  noticeMove();
  const GameState state = run_->flow().state();
  if (state == GameState::FirstMoverQuestion) {
    game_ = GameRecord{program_, date_,       Side::Human, run_->machine().random().state(),
                       {},       Outcome::Tie};
  } else if (state == GameState::ReplayQuestion && game_) {
    game_->result = outcomeOf(run_->flow().variables().board, game_->columns.back());
    finished_(*game_);
    game_.reset();
  }
}

void GameRecorder::textRowChanged(int /*row*/, const Screen& /*screen*/) {
  noticeMove();
}

void GameRecorder::toneRequested(int /*frequencyHz*/, int /*durationIn32ndTicks*/) {
  noticeMove();
}

void GameRecorder::noticeMove() {
  const auto move = moves_.newMove(run_->flow().variables().board);
  if (!move || !game_) return;
  if (game_->columns.empty()) {
    game_->firstMover = move->piece == HumanPiece ? Side::Human : Side::Computer;
  }
  game_->columns.push_back(move->column);
}

Outcome outcomeOf(const Board& board, int lastColumn) {
  const int row = board.columnHeight(lastColumn);
  const char piece = board.cellAt(lastColumn, row);
  if (!completesFour(scanLines(board, lastColumn, row, piece))) return Outcome::Tie;
  return piece == HumanPiece ? Outcome::HumanWins : Outcome::ComputerWins;
}

}  // namespace zeltivor::records
