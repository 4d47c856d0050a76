#include "platform/pacing/real_time_loop.h"

#include <algorithm>
#include <utility>

#include "platform/clock/wall_clock.h"
#include "platform/pacing/wall_clock_stepper.h"

namespace zeltivor {

namespace {

// Shows what the run left to be seen and waits for what it left to be heard, watching only
// for a stop.
void playOut(Cycles heardBy, RealTimeHost& host) {
  std::optional<Cycles> nextShow = host.showDue();
  while (!host.stopRequested() && (nextShow || wallClockNow() < heardBy)) {
    host.waitForInput(nextShow.value_or(heardBy), 0);
    nextShow = host.showDue();
  }
}

}  // namespace

void playOnWallClock(ZeltivorRun& run, Cycles lead, RealTimeHost& host) {
  WallClockStepper stepper(run);
  stepper.step(wallClockNow());
  std::optional<Cycles> nextShow = host.showDue();
  while (!stepper.waiting().over && !host.stopRequested()) {
    std::optional<Cycles> wakeAt = earliest(stepper.nextStepAt(), nextShow);
    // A key wait that the run reached ahead of the clock begins for the player at its time.
    if (stepper.waiting().forKey && !stepper.waiting().deadline && !nextShow) {
      if (wallClockNow() >= run.now()) {
        host.keyWaitBegins();
      } else {
        wakeAt = earliest(wakeAt, run.now());
      }
    }
    const std::size_t room = KeysHeldAhead - std::min(run.keysWaiting(), KeysHeldAhead);
    RealTimeHost::Input input = host.waitForInput(wakeAt, room);
    if (host.stopRequested()) return;
    if (input.ended) run.endOfInput();
    stepper.step(wallClockNow(), std::move(input.typed));
    nextShow = host.showDue();
  }
  playOut(run.now() + lead, host);
}

}  // namespace zeltivor
