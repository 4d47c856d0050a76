#include "services/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "support/recording_platform.h"

namespace zeltivor {
namespace {

using testing::RecordingPlatform;

constexpr std::array<std::string_view, 1> Data{" 3,4"};
constexpr Cycles ToneOfOneTenthTick = 3 * CyclesPer32ndTick;

TEST(MachineKeysTest, PollNeverWaitsAndGivesTheEmptyTextWhenNoKeyIsThere) {
  RecordingPlatform platform;
  platform.pending.push_back({1000, "5"});
  Machine machine(platform, Data, &platform);
  EXPECT_EQ(machine.pollKey(), "");
  EXPECT_EQ(platform.clock, 0);
  EXPECT_EQ(platform.emptyPolls, 1);
}

TEST(MachineKeysTest, KeysTypedAheadComeOutInOrderAndExtendedKeysWhole) {
  RecordingPlatform platform({"1", extendedKey(ScanCode::F1), "y", KeyText::Enter});
  Machine machine(platform, Data, &platform);
  EXPECT_EQ(machine.pollKey(), "1");
  EXPECT_EQ(machine.pollKey(), std::string("\0;", 2));
  EXPECT_EQ(machine.waitForKey(), "y");
  EXPECT_EQ(machine.waitForKey(), "\r");
  EXPECT_THROW(machine.waitForKey(), ProgramStopped);
}

TEST(MachineKeysTest, KeyWaitShowsThePictureFirstAndSleepsUntilAKeyComes) {
  RecordingPlatform platform;
  platform.pending.push_back({50000, "7"});
  Machine machine(platform, Data, &platform);
  EXPECT_EQ(machine.waitForKey(), "7");
  EXPECT_EQ(platform.clock, 50000);
  EXPECT_EQ(platform.presentedPalettes.size(), 1u);
  EXPECT_EQ(platform.waitPictures.size(), 1u);
  EXPECT_GE(platform.sleeps, 1);
}

TEST(MachineKeysTest, AKeyTypedDuringAToneWaitsForTheNextKeyWait) {
  RecordingPlatform platform;
  platform.pending.push_back({ToneOfOneTenthTick / 2, "3"});
  Machine machine(platform, Data, &platform);
  machine.playTone(990, 0.1);
  machine.playTone(980, 0.1);  // waits for the first tone; the key arrives meanwhile
  EXPECT_EQ(machine.pollKey(), "3");
}

TEST(MachineToneTest, ToneOfOneTenthTickLastsThreeThirtySecondsOfATick) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  machine.playTone(990, 0.1);
  ASSERT_EQ(platform.tones.size(), 1u);
  EXPECT_EQ(platform.tones[0].start, 0);
  EXPECT_EQ(platform.tones[0].frequencyHz, 990);
  EXPECT_EQ(platform.tones[0].duration, 6144);
}

TEST(MachineToneTest, BackToBackTonesJoinWithoutAGapAndEachWaitsForThePrevious) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  for (int frequency = 990; frequency >= 590; frequency -= 10) machine.playTone(frequency, 0.1);
  ASSERT_EQ(platform.tones.size(), 41u);
  for (std::size_t i = 1; i < platform.tones.size(); ++i) {
    EXPECT_EQ(platform.tones[i].start, platform.tones[i - 1].end());
    EXPECT_EQ(platform.toneStartedAt[i], platform.tones[i].start);  // returned only then
  }
  EXPECT_EQ(platform.tones.back().end(), 41 * ToneOfOneTenthTick);
  // The call returns while the last tone sounds.
  EXPECT_EQ(platform.clock, 40 * ToneOfOneTenthTick);
}

TEST(MachineToneTest, AToneAfterSilenceStartsWhenItIsRequested) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  machine.playTone(500, 1.0);
  platform.clock = 10 * CyclesPerTick;
  machine.playTone(400, 0.5);
  EXPECT_EQ(platform.tones[1].start, 10 * CyclesPerTick);
  EXPECT_EQ(platform.tones[1].duration, 16 * CyclesPer32ndTick);
}

TEST(MachineResetTest, RestartSilencesTheSpeakerAndRewindsTheData) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  EXPECT_EQ(machine.data().readNumber(), 3.0f);
  machine.playTone(500, 10.0);
  machine.restartDevices();
  EXPECT_EQ(platform.stops, 1);
  EXPECT_EQ(machine.data().readNumber(), 3.0f);
  machine.playTone(600, 0.1);
  EXPECT_EQ(platform.tones.back().start, 0);  // no wait for the silenced tone
}

TEST(MachineResetTest, ProgramStateGoesBackToZeroButTheRandomSequenceGoesOn) {
  struct Variables {
    int count = 0;
    std::string text;
  } variables{7, "pending"};
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  machine.random().randomUnit();
  const std::uint32_t stateBefore = machine.random().state();
  resetProgramState(machine, variables);
  EXPECT_EQ(variables.count, 0);
  EXPECT_EQ(variables.text, "");
  EXPECT_EQ(machine.random().state(), stateBefore);
}

TEST(MachinePauseTest, PauseLastsItsTimeOrEndsWhenAKeyArrives) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  machine.pauseUnlessKey(1000);
  EXPECT_EQ(platform.clock, 1000);
  platform.pending.push_back({1500, "k"});
  machine.pauseUnlessKey(5000);
  EXPECT_EQ(platform.clock, 1500);
  EXPECT_EQ(machine.pollKey(), "k");
}

TEST(MachineExitTest, ExitRestoresTheStartModeAndTellsThePlatform) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  machine.screen().enterGraphicsMode();
  machine.screen().leaveGraphicsMode();
  machine.exitProgram();
  EXPECT_EQ(platform.exits, 1);
  EXPECT_EQ(machine.screen().mode(), DisplayMode::Text80);
  EXPECT_FALSE(machine.screen().functionKeyLineShown());
}

}  // namespace
}  // namespace zeltivor
