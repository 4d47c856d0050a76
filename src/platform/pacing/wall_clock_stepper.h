#pragma once

#include <algorithm>
#include <optional>

#include "game/zeltivor_run.h"
#include "services/keys.h"
#include "services/timeline.h"

namespace zeltivor {

// The sooner of two times, either of which may be none.
inline std::optional<Cycles> earliest(std::optional<Cycles> one, std::optional<Cycles> other) {
  if (!one) return other;
  if (!other) return one;
  return std::min(*one, *other);
}

// How a front end on the real clock steps its run, the same in every one: the keys arrive at
// the time they were read, and while the game does not wait for the player it runs ahead by
// the speaker's lead, so that every tone reaches the speaker before it is due however late the
// front end's loop comes round (a slow picture, a busy machine). Times are the front end's
// clock, which the run's timeline follows.
class WallClockStepper {
 public:
  WallClockStepper(ZeltivorRun& run, Cycles lead) : run_(run), lead_(lead) {}

  // Steps the run to `now`, with the keys typed since the last step.
  RunWait step(Cycles now, KeyQueue typed = {});
  // When to step again if nothing comes before: none while only a key moves the run on.
  std::optional<Cycles> nextStepAt() const;
  const RunWait& waiting() const { return wait_; }

 private:
  ZeltivorRun& run_;
  Cycles lead_;
  RunWait wait_;
};

}  // namespace zeltivor
