#pragma once

#include <optional>

#include "services/platform.h"
#include "services/timeline.h"

namespace zeltivor::records {

class RecordReplay;

// Stands between a front end and the game while a record plays back: the replay's key for each
// wait is typed a pause after the wait began, so that every move can be followed. The viewer's
// keys do not reach the game: the first pauses the replay, then each key steps one wait ahead
// (keys pressed ahead step as many waits), and Enter goes on at the pace again. Once the game
// strays from the record, the viewer's keys go to the game, to play on from there.
class PacedReplay final : public Platform {
 public:
  static constexpr Cycles WatchablePause = cyclesFromMilliseconds(1000);

  PacedReplay(Platform& frontEnd, RecordReplay& replay, Cycles pause);

  Cycles now() override { return frontEnd_.now(); }
  void pumpEvents(KeyQueue& keys) override;
  void present(const Screen& screen) override { frontEnd_.present(screen); }
  void sleepUntil(std::optional<Cycles> deadline) override;
  void startTone(const Tone& tone) override { frontEnd_.startTone(tone); }
  Cycles toneJoinWindow() override { return frontEnd_.toneJoinWindow(); }
  void stopTones() override { frontEnd_.stopTones(); }

 private:
  void takeViewerKeys();

  Platform& frontEnd_;
  RecordReplay& replay_;
  Cycles pause_;
  std::optional<Cycles> dueAt_;
  bool paused_ = false;
  int stepsAsked_ = 0;
};

}  // namespace zeltivor::records
