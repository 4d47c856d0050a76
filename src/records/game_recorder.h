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

  GameRecorder(std::string program, std::string date, Finished finished);

 private:
  void moveMade(const MoveTracker::Move& move) override;
  void keyWaitIn(GameState state) override;

  std::string program_;
  std::string date_;
  Finished finished_;
  std::optional<GameRecord> game_;
};

}  // namespace zeltivor::records
