#include "platform/pacing/wall_clock_stepper.h"

#include <utility>

namespace zeltivor {

RunWait WallClockStepper::step(Cycles now, KeyQueue typed) {
  wait_ = run_.advance(now, std::move(typed));
  if (!wait_.over && !wait_.forKey && lead_ > 0) wait_ = run_.advance(now + lead_);
  return wait_;
}

std::optional<Cycles> WallClockStepper::nextStepAt() const {
  if (wait_.over || !wait_.deadline) return std::nullopt;
  // A run that went ahead is stepped again a lead before its next time, to stay ahead.
  return wait_.forKey ? *wait_.deadline : *wait_.deadline - lead_;
}

}  // namespace zeltivor
