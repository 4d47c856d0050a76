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

// How far ahead of the clock a run goes at most. Without keys typed ahead a run never gets
// this far: a move and the reply to it fall in less than half a second, and the run stops
// at the next key wait. Keys typed ahead keep the game from waiting, and this bounds what
// the front end then holds of sound and pictures.
inline constexpr Cycles RunAheadHorizon = cyclesFromMilliseconds(500);

// How a front end on the real clock steps its run, the same in every one: the keys arrive at
// the time they were read, and while the game does not wait for the player it runs ahead to
// the next moment a key could change what happens (a key wait, or a pause that a key may cut
// short). A fall's tones are then all with the speaker when its first is heard, and only the
// audio device's own thread keeps their time: however late the front end's loop comes round
// (a slow picture, a display that another program reads, a busy machine), no tone is late.
// Times are the front end's clock, which the run's timeline follows.
class WallClockStepper {
 public:
  explicit WallClockStepper(ZeltivorRun& run) : run_(run) {}

  // Steps the run to `now`, with the keys typed since the last step, and on ahead.
  RunWait step(Cycles now, KeyQueue typed = {});
  // When to step again if nothing comes before: none while only a key moves the run on.
  std::optional<Cycles> nextStepAt() const;
  const RunWait& waiting() const { return wait_; }

 private:
  ZeltivorRun& run_;
  RunWait wait_;
};

}  // namespace zeltivor
