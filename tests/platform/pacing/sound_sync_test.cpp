#include "platform/pacing/sound_sync.h"

#include <gtest/gtest.h>

namespace zeltivor {
namespace {

constexpr Cycles Lead = cyclesFromMilliseconds(40);
constexpr Cycles ToneStart = cyclesFromMilliseconds(100);
constexpr Cycles ToneLength = cyclesFromMilliseconds(50);
constexpr Cycles SoundEnd = ToneStart + ToneLength;

struct HoldBackCase {
  const char* name;
  Cycles drawnAt;
  Cycles shownAt;
};

class SoundSyncHoldBack : public ::testing::TestWithParam<HoldBackCase> {};

TEST_P(SoundSyncHoldBack, APictureWithTheSoundWaitsForTheSpeakersLead) {
  SoundSync sync(Lead);
  sync.toneSounded({ToneStart, 440, ToneLength});
  EXPECT_EQ(sync.showTime(GetParam().drawnAt), GetParam().shownAt);
}

INSTANTIATE_TEST_SUITE_P(
    AroundOneTone, SoundSyncHoldBack,
    ::testing::Values(HoldBackCase{"AsTheToneStarts", ToneStart, ToneStart + Lead},
                      HoldBackCase{"WhileItSounds", ToneStart + 10, ToneStart + 10 + Lead},
                      HoldBackCase{"AsItEnds", SoundEnd, SoundEnd + Lead},
                      // Its last tones are still to come out of the speaker.
                      HoldBackCase{"JustAfterItsEnd", SoundEnd + Lead - 1, SoundEnd + 2 * Lead - 1},
                      HoldBackCase{"ALeadAfterItsEnd", SoundEnd + Lead, SoundEnd + Lead},
                      HoldBackCase{"LongAfter", SoundEnd + 10 * Lead, SoundEnd + 10 * Lead}),
    [](const ::testing::TestParamInfo<HoldBackCase>& info) { return info.param.name; });

TEST(SoundSyncTest, WithoutASoundEveryPictureIsShownAtItsTime) {
  const SoundSync sync(Lead);
  EXPECT_EQ(sync.showTime(0), 0);
  EXPECT_EQ(sync.showTime(ToneStart), ToneStart);
  EXPECT_EQ(sync.lead(), Lead);
}

TEST(SoundSyncTest, ThePictureAfterTheSpeakerIsSilencedIsShownAtItsTime) {
  SoundSync sync(Lead);
  sync.toneSounded({ToneStart, 440, ToneLength});
  sync.tonesStopped();
  EXPECT_EQ(sync.showTime(ToneStart + 10), ToneStart + 10);
}

TEST(SoundSyncTest, TheLatestToneSaysWhenTheSoundEnds) {
  SoundSync sync(Lead);
  EXPECT_TRUE(sync.toneSounded({ToneStart, 440, ToneLength})) << "a new sound";
  EXPECT_FALSE(sync.toneSounded({SoundEnd, 430, ToneLength})) << "follows the tone before";
  const Cycles drawnAt = SoundEnd + Lead;  // past the first tone's end, within the second's
  EXPECT_EQ(sync.showTime(drawnAt), drawnAt + Lead);
}

TEST(SoundSyncTest, ASpeakerWithoutLeadHoldsNothingBack) {
  SoundSync sync(0);
  sync.toneSounded({ToneStart, 440, ToneLength});
  EXPECT_EQ(sync.showTime(ToneStart + 10), ToneStart + 10);
  EXPECT_EQ(sync.showTime(SoundEnd), SoundEnd);
}

}  // namespace
}  // namespace zeltivor
