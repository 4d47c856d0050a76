#include "platform/pacing/wall_clock_stepper.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "game/run_watcher.h"
#include "game/zeltivor_run.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

constexpr Cycles Second = TimerHz;

// The keys that end the title pages, answer the question and drop a checker into column 4.
KeyQueue firstMove() {
  return {"a", "b", "c", "d", "y", "4"};
}

// A run with its platform, as each test needs one or two of them.
struct RecordedRun {
  RecordedRun() { observers.add(&platform); }

  testing::RecordingPlatform platform;
  RunObservers observers;
  ZeltivorRun run{platform, &observers};
};

std::vector<Cycles> toneStarts(const std::vector<Tone>& tones) {
  std::vector<Cycles> starts;
  for (const Tone& tone : tones) starts.push_back(tone.start);
  return starts;
}

class WallClockStepperTest : public ::testing::Test {
 protected:
  RecordedRun recorded;
  ZeltivorRun& run = recorded.run;
  testing::RecordingPlatform& platform = recorded.platform;
  WallClockStepper stepper{run};
};

TEST_F(WallClockStepperTest, AtAKeyWaitTheRunKeepsToTheClock) {
  const RunWait wait = stepper.step(Second);
  ASSERT_TRUE(wait.forKey) << "the first title page";
  EXPECT_EQ(run.now(), Second);
  ASSERT_TRUE(wait.deadline.has_value()) << "its palettes flicker";
  EXPECT_GT(*wait.deadline, Second);
  EXPECT_EQ(stepper.nextStepAt(), wait.deadline) << "stepped at the flicker's own time";
}

TEST_F(WallClockStepperTest, AMoveRunsAheadThroughBothDropsToTheNextKeyWait) {
  stepper.step(0);
  const RunWait wait = stepper.step(Second, firstMove());
  ASSERT_TRUE(wait.forKey);
  EXPECT_EQ(run.state(), GameState::HumanTurn) << "the human's drop and the computer's reply";
  EXPECT_EQ(wait.deadline, std::nullopt);
  EXPECT_EQ(stepper.nextStepAt(), std::nullopt) << "only a key moves the run on now";

  // Every tone of both drops is with the speaker, exactly where the same keys put it on
  // virtual time.
  RecordedRun reference;
  reference.run.advance(0);
  reference.run.advance(Second, firstMove());
  playOnVirtualTime(reference.run);
  EXPECT_EQ(toneStarts(platform.tones), toneStarts(reference.platform.tones));
  EXPECT_EQ(platform.presentedAt, reference.platform.presentedAt);
  EXPECT_EQ(run.now(), reference.run.now());
  ASSERT_FALSE(platform.tones.empty());
  EXPECT_GT(platform.tones.back().start, Second + cyclesFromMilliseconds(300)) << "two drops";
}

TEST_F(WallClockStepperTest, KeysTypedWhileTheCheckersFallWaitTheirTurn) {
  stepper.step(0);
  stepper.step(Second, firstMove());
  const Cycles waitBegan = run.now();
  const std::size_t tonesBefore = platform.tones.size();
  stepper.step(Second + cyclesFromMilliseconds(10), {"5"});
  ASSERT_GT(platform.tones.size(), tonesBefore);
  EXPECT_GT(run.now(), waitBegan);
  EXPECT_EQ(platform.tones[tonesBefore].start, platform.tones[tonesBefore - 1].end())
      << "the next drop follows on from the last tone of the reply";
  EXPECT_EQ(platform.tones[tonesBefore].frequencyHz, 990);
}

TEST_F(WallClockStepperTest, KeysTypedAheadTakeTheRunNoFurtherThanTheHorizon) {
  stepper.step(0);
  KeyQueue keys = firstMove();
  for (int move = 0; move < 40; ++move)
    keys.push_back(std::string(1, static_cast<char>('1' + move % 8)));
  RunWait wait = stepper.step(Second, std::move(keys));
  ASSERT_FALSE(wait.forKey);
  ASSERT_TRUE(wait.deadline.has_value());
  EXPECT_LE(run.now(), Second + RunAheadHorizon);
  EXPECT_GT(*wait.deadline, Second + RunAheadHorizon);
  const std::optional<Cycles> next = stepper.nextStepAt();
  ASSERT_TRUE(next.has_value());
  EXPECT_EQ(*next, *wait.deadline - RunAheadHorizon / 2) << "half the horizon still to hear";

  const Cycles before = run.now();
  wait = stepper.step(*next);
  EXPECT_GT(run.now(), before);
  EXPECT_LE(run.now(), *next + RunAheadHorizon);
}

TEST_F(WallClockStepperTest, AnEndedRunIsNeverSteppedAgain) {
  stepper.step(0);
  run.endOfInput();
  EXPECT_TRUE(stepper.step(Second).over);
  EXPECT_EQ(stepper.nextStepAt(), std::nullopt);
}

}  // namespace
}  // namespace zeltivor
