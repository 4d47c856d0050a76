#include "platform/pacing/wall_clock_stepper.h"

#include <utility>

#include "platform/pacing/picture_pacer.h"

namespace zeltivor {

// A falling checker draws a picture for every tone, the shortest the game plays.
static_assert(PicturePacer::MostHeld * 3 * CyclesPer32ndTick > RunAheadHorizon,
              "the pictures of a run ahead must all be held until they are shown");

RunWait WallClockStepper::step(Cycles now, KeyQueue typed) {
  wait_ = run_.advance(now, std::move(typed));
  // One wait at a time, so that the run stops at the first that a key may end.
  while (!wait_.over && !wait_.forKey && wait_.deadline &&
         *wait_.deadline <= now + RunAheadHorizon) {
    wait_ = run_.advance(*wait_.deadline);
  }
  return wait_;
}

std::optional<Cycles> WallClockStepper::nextStepAt() const {
  if (wait_.over || !wait_.deadline) return std::nullopt;
  // A run held back by the horizon is stepped on while half of it is still to be heard.
  return wait_.forKey ? *wait_.deadline : *wait_.deadline - RunAheadHorizon / 2;
}

}  // namespace zeltivor
