#include "records/game_recorder.h"

namespace zeltivor::records {

GameRecorder::GameRecorder(std::string program, Today today, Finished finished)
    : program_(std::move(program)), today_(std::move(today)), finished_(std::move(finished)) {}

void GameRecorder::keyWaitIn(GameState state) {
  if (state == GameState::FirstMoverQuestion) {
    game_ = GameRecord{program_, today_(),     Side::Human,      game().randomState(),
                       {},       Outcome::Tie, game().opponent()};
  } else if (state == GameState::ReplayQuestion && game_) {
    game_->result = outcomeOf(game().board(), game_->columns.back());
    finished_(*game_);
    game_.reset();
  }
}

void GameRecorder::moveMade(const MoveTracker::Move& move) {
  if (!game_) return;
  if (game_->columns.empty()) {
    game_->firstMover = move.piece == HumanPiece ? Side::Human : Side::Computer;
  }
  game_->columns.push_back(move.column);
}

}  // namespace zeltivor::records
