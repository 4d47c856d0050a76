#include "platform/pacing/real_time_loop.h"

#include <algorithm>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/pacing/wall_clock_stepper.h"

namespace zeltivor {

void playOnWallClock(ZeltivorRun& run, Cycles lead, RealTimeHost& host) {
  WallClockStepper stepper(run, lead + LoopLateness);
  stepper.step(wallClockNow());
  std::optional<Cycles> nextShow = host.showDue();
  while (!stepper.waiting().over && !host.stopRequested()) {
    if (stepper.waiting().forKey && !stepper.waiting().deadline) host.keyWaitBegins();
    const std::size_t room = KeysHeldAhead - std::min(run.keysWaiting(), KeysHeldAhead);
    RealTimeHost::Input input = host.waitForInput(earliest(stepper.nextStepAt(), nextShow), room);
    if (host.stopRequested()) return;
    if (input.ended) run.endOfInput();
    stepper.step(wallClockNow(), std::move(input.typed));
    nextShow = host.showDue();
  }
}

}  // namespace zeltivor
