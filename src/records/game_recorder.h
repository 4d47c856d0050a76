#pragma once

#include <functional>
#include <optional>
#include <string>

#include "records/game_record.h"
#include "records/move_watcher.h"

namespace zeltivor::records {

// Keeps a record of every game of a run and hands each one over as soon as it is finished:
// from the first-mover question, with the random state of that moment, to the result. A game
// the run leaves unfinished is not handed over.
class GameRecorder final : public MoveWatcher {
 public:
  using Finished = std::function<void(const GameRecord&)>;
  using Today = std::function<std::string()>;  // the date as a record gives it

  // Each game is dated when it begins: a run may go on past midnight.
  GameRecorder(std::string program, Today today, Finished finished);

 private:
  void moveMade(const MoveTracker::Move& move) override;
  void keyWaitIn(GameState state) override;

  std::string program_;
  Today today_;
  Finished finished_;
  std::optional<GameRecord> game_;
};

}  // namespace zeltivor::records
