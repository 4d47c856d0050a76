#include "platform/pacing/wall_clock_stepper.h"

#include <gtest/gtest.h>

#include <optional>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

constexpr Cycles Lead = cyclesFromMilliseconds(30);
constexpr Cycles Second = TimerHz;

class WallClockStepperTest : public ::testing::Test {
 protected:
  WallClockStepperTest() { observers.add(&platform); }

  // Types the keys at `at` that end the title pages, answer the question and drop a checker.
  RunWait typeFirstMove(Cycles at) { return stepper.step(at, {"a", "b", "c", "d", "y", "4"}); }

  testing::RecordingPlatform platform;
  RunObservers observers;
  ZeltivorRun run{platform, &observers};
  WallClockStepper stepper{run, Lead};
};

TEST_F(WallClockStepperTest, AtAKeyWaitTheRunKeepsToTheClock) {
  const RunWait wait = stepper.step(Second);
  ASSERT_TRUE(wait.forKey) << "the first title page";
  EXPECT_EQ(run.now(), Second);
  ASSERT_TRUE(wait.deadline.has_value()) << "its palettes flicker";
  EXPECT_GT(*wait.deadline, Second);
  EXPECT_EQ(stepper.nextStepAt(), wait.deadline) << "stepped at the flicker's own time";
}

TEST_F(WallClockStepperTest, WhileTheGameGoesOnByItselfItRunsALeadAhead) {
  stepper.step(0);
  const RunWait wait = typeFirstMove(Second);
  ASSERT_FALSE(wait.forKey) << "the checker falls";
  ASSERT_TRUE(wait.deadline.has_value());
  EXPECT_EQ(run.now(), Second + Lead);
  // The next tone is with the speaker already, a lead or more before it is heard.
  ASSERT_FALSE(platform.tones.empty());
  EXPECT_EQ(*wait.deadline, platform.tones.back().start);
  EXPECT_GT(platform.tones.back().start, Second + Lead);
  EXPECT_EQ(stepper.nextStepAt(), *wait.deadline - Lead);
}

TEST_F(WallClockStepperTest, SteppedAtItsTimesTheRunStaysALeadAheadUntilTheNextKeyWait) {
  stepper.step(0);
  typeFirstMove(Second);
  int steps = 0;
  while (!stepper.waiting().forKey) {
    ASSERT_LT(++steps, 1000) << "the drops never came to a key wait";
    const std::optional<Cycles> next = stepper.nextStepAt();
    ASSERT_TRUE(next.has_value());
    stepper.step(*next);
    if (!stepper.waiting().forKey) {
      ASSERT_TRUE(stepper.waiting().deadline.has_value());
      EXPECT_GT(*stepper.waiting().deadline, *next + Lead) << "step " << steps;
      EXPECT_EQ(run.now(), *next + Lead) << "step " << steps;
    }
  }
  EXPECT_EQ(run.state(), GameState::HumanTurn) << "the human's drop and the computer's reply";
  EXPECT_GT(steps, 40);
  EXPECT_EQ(stepper.nextStepAt(), std::nullopt) << "only a key moves the run on now";
  // A key wait that began ahead of the clock is not run further ahead.
  const Cycles waitingSince = run.now();
  stepper.step(waitingSince + Second);
  EXPECT_EQ(run.now(), waitingSince + Second);
}

TEST_F(WallClockStepperTest, AnEndedRunIsNeverSteppedAgain) {
  stepper.step(0);
  run.endOfInput();
  EXPECT_TRUE(stepper.step(Second).over);
  EXPECT_EQ(stepper.nextStepAt(), std::nullopt);
}

}  // namespace
}  // namespace zeltivor
