#include "platform/pacing/real_time_loop.h"

#include <algorithm>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/pacing/wall_clock_stepper.h"

namespace zeltivor {

namespace {

std::optional<Cycles> earliest(std::optional<Cycles> one, std::optional<Cycles> other) {
  if (!one) return other;
  if (!other) return one;
  return std::min(*one, *other);
}

}  // namespace

void playOnWallClock(ZeltivorRun& run, Cycles lead, RealTimeHost& host) {
  WallClockStepper stepper(run, lead);
  stepper.step(wallClockNow());
  std::optional<Cycles> nextShow = host.showDue();
  while (!stepper.waiting().over && !host.stopRequested()) {
    if (stepper.waiting().forKey && !stepper.waiting().deadline) host.keyWaitBegins();
    RealTimeHost::Input input = host.waitForInput(earliest(stepper.nextStepAt(), nextShow));
    if (host.stopRequested()) return;
    if (input.ended) run.endOfInput();
    stepper.step(wallClockNow(), std::move(input.typed));
    nextShow = host.showDue();
  }
}

}  // namespace zeltivor
