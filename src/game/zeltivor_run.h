#pragma once

#include <cstdint>

#include "game/game_flow.h"
#include "game/run_watcher.h"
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

  // For playing back a recorded game: the random sequence goes on from where it stood when that
  // game began. Called before play.
  void resumeRandomSequence(std::uint32_t state) { machine_.random().resumeFrom(state); }

  const Machine& machine() const { return machine_; }
  const GameFlow& flow() const { return flow_; }

 private:
  Machine machine_;
  GameFlow flow_;
};

// The status of a program that a signal ended, as shells report it: 128 + the signal.
constexpr int exitStatusForSignal(int signal) {
  return 128 + signal;
}

// A whole run when nothing but its end is wanted.
RunEnd playZeltivor(Platform& platform, RunObserver* observer = nullptr);

// A whole run in a front end with a watcher that reads the game's state (and may stand between
// the front end's platform and the game), or none.
RunEnd playZeltivorWatched(Platform& platform, RunWatcher* watcher);

}  // namespace zeltivor
