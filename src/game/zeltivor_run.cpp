#include "game/zeltivor_run.h"

#include "opponent/weight_table.h"

namespace zeltivor {

ZeltivorRun::ZeltivorRun(Platform& platform, RunObserver* observer)
    : machine_(platform, builtInWeightLines(), observer), flow_(machine_) {}

RunEnd ZeltivorRun::play() {
  try {
    flow_.run();
  } catch (const ProgramStopped&) {
    return RunEnd::Stopped;
  }
  return RunEnd::Exited;
}

RunEnd playZeltivor(Platform& platform, RunObserver* observer) {
  return ZeltivorRun(platform, observer).play();
}

RunEnd playZeltivorWatched(Platform& platform, RunWatcher* watcher) {
  ZeltivorRun run(watcher != nullptr ? watcher->platformFor(platform) : platform, watcher);
  if (watcher != nullptr) watcher->attach(run);
  return run.play();
}

}  // namespace zeltivor
