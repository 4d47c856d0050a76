#include "services/machine.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>
#include <vector>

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
  std::vector<Cycles> returnedAt;
  for (int frequency = 990; frequency >= 590; frequency -= 10) {
    machine.playTone(frequency, 0.1);
    returnedAt.push_back(platform.clock);
  }
  ASSERT_EQ(platform.tones.size(), 41u);
  for (std::size_t i = 1; i < platform.tones.size(); ++i) {
    EXPECT_EQ(platform.tones[i].start, platform.tones[i - 1].end());
    // Handed over while the previous tone sounds; the call returns once the new one sounds.
    EXPECT_EQ(platform.toneStartedAt[i], platform.tones[i - 1].start);
    EXPECT_EQ(returnedAt[i], platform.tones[i].start);
  }
  EXPECT_EQ(platform.tones.back().end(), 41 * ToneOfOneTenthTick);
}

// The points of a whistle where a new sound starts instead of following the tone before.
std::vector<std::size_t> soundStarts(const std::vector<Tone>& tones) {
  std::vector<std::size_t> starts;
  for (std::size_t i = 0; i < tones.size(); ++i) {
    if (i == 0 || tones[i].start != tones[i - 1].end()) starts.push_back(i);
  }
  return starts;
}

TEST(MachineToneTest, ATimerWakingLateBreaksNoWhistleWhileTheSpeakerStillPlaysBehind) {
  constexpr Cycles JoinWindow = cyclesFromMilliseconds(50);
  struct Case {
    std::int64_t lateMilliseconds;
    std::vector<std::size_t> soundStarts;
  };
  const Case cases[] = {{1, {0}}, {5, {0}}, {20, {0}}, {40, {0}}, {60, {0, 11}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lateMilliseconds);
    RecordingPlatform platform;
    platform.joinWindow = JoinWindow;
    Machine machine(platform, Data, &platform);
    for (int tone = 0; tone < 41; ++tone) {
      // The wait for the end of the tenth tone wakes late.
      if (tone == 10) platform.lateWake = cyclesFromMilliseconds(c.lateMilliseconds);
      machine.playTone(990 - 10 * tone, 0.1);
    }
    ASSERT_EQ(platform.tones.size(), 41u);
    EXPECT_EQ(soundStarts(platform.tones), c.soundStarts);
    // Past what the speaker can wait for, the new sound starts when it is asked for.
    if (c.soundStarts.size() > 1) {
      EXPECT_EQ(platform.tones[11].start, platform.toneStartedAt[11]);
    }
  }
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

#ifndef NDEBUG
// Misuse is a programming error the game never makes: debug builds stop on it.
TEST(MachineDeathTest, TonesOutsideTheirLimitsStop) {
  RecordingPlatform platform;
  Machine machine(platform, Data, &platform);
  EXPECT_DEATH(machine.playTone(36, 0.1), "37 Hz");
  EXPECT_DEATH(machine.playTone(440, 65536.0), "");
}
#endif

}  // namespace
}  // namespace zeltivor
