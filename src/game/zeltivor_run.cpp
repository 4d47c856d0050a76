/*
 * Steps the game, held as a task, along a timeline of cycles. Constructing a run joins machine,
 * flow and task and hands the task to the machine; each advance then moves the machine on and
 * returns the next wait. Once a wait reports the run over, its end is recorded and later advances
 * leave the machine alone.
 */
#include "game/zeltivor_run.h"

#include "opponent/weight_table.h"

namespace zeltivor {

ZeltivorRun::ZeltivorRun(Platform& platform, RunWatcher* watcher, KeyFeed* feed,
                         GameOptions options)
    : machine_(platform, builtInWeightLines(), watcher, feed),
      flow_(machine_, options),
      game_(flow_.run()) {
  if (feed != nullptr) {
    if (const auto start = feed->randomStart()) machine_.random().resumeFrom(*start);
  }
  // Attached before the start, so the watcher can read the game by its first event.
  if (watcher != nullptr) watcher->attach(*this);
  machine_.start(game_.handle());
}

ZeltivorRun::ZeltivorRun(Platform& platform, const GamePosition& position, RunWatcher* watcher)
    : machine_(platform, builtInWeightLines(), watcher, nullptr),
      flow_(machine_, position),
      game_(flow_.run()) {
  if (watcher != nullptr) watcher->attach(*this);
  machine_.start(game_.handle());
}

std::optional<GamePosition> ZeltivorRun::position() const {
  std::optional<GamePosition> position = flow_.lastKeyWait();
  // While the machine idles in the wait, the flow's snapshot is brought up to the present;
  // otherwise it stays as taken.
  if (position && machine_.idleInKeyWait() && !end_) {
    position->waitBegun = true;
    position->now = machine_.now();
  }
  return position;
}

std::size_t ZeltivorRun::keysWaitingAtPosition() const {
  return machine_.idleInKeyWait() ? 0 : flow_.keysWaitingAtLastKeyWait();
}

RunWait ZeltivorRun::advance(Cycles to, KeyQueue typed) {
  if (end_) return RunWait{.over = true, .forKey = false, .deadline = std::nullopt};
  return noted(machine_.advance(to, std::move(typed)));
}

RunWait ZeltivorRun::advance(Cycles to) {
  if (end_) return RunWait{.over = true, .forKey = false, .deadline = std::nullopt};
  return noted(machine_.advance(to));
}

RunWait ZeltivorRun::noted(RunWait wait) {
  if (wait.over) noteEnd();
  return wait;
}

void ZeltivorRun::noteEnd() {
  if (!game_.done()) {
    end_ = RunEnd::Stopped;  // its input ran out at a poll
    return;
  }
  try {
    // A ProgramStopped counts as a stop; any other exception leaves through advance with end_
    // still empty.
    game_.rethrowFailure();
    end_ = RunEnd::Exited;
  } catch (const ProgramStopped&) {
    end_ = RunEnd::Stopped;
  }
}

RunEnd playOnVirtualTime(ZeltivorRun& run) {
  // Advancing to the present yields the first deadline without moving time.
  RunWait wait = run.advance(run.now());
  while (!wait.over && wait.deadline) wait = run.advance(*wait.deadline);
  // A run that waits for a key that cannot come is over as far as anyone can tell.
  return run.end().value_or(RunEnd::Stopped);
}

}  // namespace zeltivor
