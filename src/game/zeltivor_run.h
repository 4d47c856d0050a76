#pragma once

#include "game/game_flow.h"
#include "services/machine.h"
#include "services/platform.h"
#include "services/run_observer.h"

namespace zeltivor {

// How a run of the program came to its end.
enum class RunEnd {
  Exited,   // the program ended itself (the player declined another game)
  Stopped,  // the platform stopped it: the window closed, a signal, a script's keys used up
};

// The whole program on a platform: the machine with the built-in weights and the turn loop.
// Every front end, test and tool that plays the game starts it here.
class ZeltivorRun {
 public:
  explicit ZeltivorRun(Platform& platform, RunObserver* observer = nullptr);

  // Plays from the first set-up to the end of the program, or until the platform stops it.
  RunEnd play();

  const Machine& machine() const { return machine_; }
  const GameFlow& flow() const { return flow_; }

 private:
  Machine machine_;
  GameFlow flow_;
};

// A whole run when nothing but its end is wanted.
RunEnd playZeltivor(Platform& platform, RunObserver* observer = nullptr);

}  // namespace zeltivor
