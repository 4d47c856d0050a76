#pragma once

#include <functional>
#include <optional>
#include <string>

#include "game/run_watcher.h"
#include "records/game_record.h"
#include "records/move_tracker.h"

namespace zeltivor::records {

// Keeps a record of every game of a run and hands each one over as soon as it is finished:
// from the first-mover question, with the random state of that moment, to the result. A game
// the run leaves unfinished is not handed over.
class GameRecorder final : public RunWatcher {
 public:
  using Finished = std::function<void(const GameRecord&)>;

  GameRecorder(std::string program, std::string date, Finished finished);

  void attach(ZeltivorRun& run) override { run_ = &run; }
  void keyWaitBegins(const Screen& screen) override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;

 private:
  void noticeMove();

  std::string program_;
  std::string date_;
  Finished finished_;
  const ZeltivorRun* run_ = nullptr;
  MoveTracker moves_;
  std::optional<GameRecord> game_;
};

// The result of a game that has ended with this board, its last move in this column.
Outcome outcomeOf(const Board& board, int lastColumn);

}  // namespace zeltivor::records
