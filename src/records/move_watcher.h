#pragma once

#include "game/game_flow.h"
#include "game/run_watcher.h"
#include "records/game_record.h"
#include "records/move_tracker.h"

namespace zeltivor::records {

// A watcher that reads every move off the board as it is placed and hears of each key wait
// with the game's state: what a recorder and a replay both need.
class MoveWatcher : public RunWatcher {
 public:
  void attach(const GameView& game) override { game_ = &game; }
  void keyWaitBegins(const Screen& screen) final;
  void textRowChanged(int row, const Screen& screen) final;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) final;

 protected:
  const GameView& game() const { return *game_; }
  // A checker was placed since the last event.
  virtual void moveMade(const MoveTracker::Move& move) = 0;
  // A key wait began in this state, every move before it made.
  virtual void keyWaitIn(GameState state) = 0;

 private:
  void noticeMove();

  const GameView* game_ = nullptr;
  MoveTracker moves_;
};

// The result of a game that has ended with this board, its last move in this column.
Outcome outcomeOf(const Board& board, int lastColumn);

}  // namespace zeltivor::records
