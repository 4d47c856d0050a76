#include "platform/audio/square_wave.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/audio/sound_analysis.h"

namespace zeltivor {
namespace {

using testing::findSounds;
using testing::HeardTone;
using testing::samplesIn;
using testing::Sound;

constexpr std::int16_t Amplitude = 6000;
constexpr Cycles FrameTone = 3 * CyclesPer32ndTick;  // the falling checker's 0.1 tick

// The tones of a checker falling into the bottom row: 41 joined tones from 990 Hz down.
std::vector<Tone> dropIntoBottomRow(Cycles start) {
  std::vector<Tone> tones;
  for (int frame = 0; frame < 41; ++frame) {
    tones.push_back({start + frame * FrameTone, 990 - 10 * frame, FrameTone});
  }
  return tones;
}

// The timeline time that sample `index` of the output stands for when sample 0 stands for 0.
Cycles timeOfSample(std::int64_t index, int sampleRate) {
  return index * TimerHz / sampleRate;
}

std::vector<HeardTone> asHeard(const std::vector<Tone>& tones) {
  std::vector<HeardTone> heard;
  for (const Tone& tone : tones) {
    heard.push_back({tone.frequencyHz, static_cast<int>(tone.duration / CyclesPer32ndTick)});
  }
  return heard;
}

// Renders `total` samples in buffers of `bufferSize`, the first standing for timeline time 0
// and each following on by its own length, as a steadily paced device would call.
std::vector<std::int16_t> renderAll(SquareWaveRenderer& renderer, std::int64_t total,
                                    std::int64_t bufferSize) {
  std::vector<std::int16_t> out(total);
  for (std::int64_t at = 0; at < total; at += bufferSize) {
    const std::int64_t length = std::min(bufferSize, total - at);
    renderer.render(std::span(out).subspan(at, length), timeOfSample(at, renderer.sampleRate()));
  }
  return out;
}

struct DropCase {
  int sampleRate;
  std::int64_t bufferSize;
};

class DropSound : public ::testing::TestWithParam<DropCase> {};

TEST_P(DropSound, EveryToneLastsItsDurationToTheSampleWithNoGapAndNoDrift) {
  const auto [sampleRate, bufferSize] = GetParam();
  SquareWaveRenderer renderer(sampleRate, Amplitude);
  const Cycles start = cyclesFromMilliseconds(3);
  const auto tones = dropIntoBottomRow(start);
  for (const Tone& tone : tones) renderer.addTone(tone);
  const auto samples = renderAll(renderer, sampleRate / 2, bufferSize);

  const auto sounds = findSounds(samples);
  ASSERT_EQ(sounds.size(), 1u) << "a gap inside the drop";
  EXPECT_EQ(sounds[0].firstSample, samplesIn(start, sampleRate));
  EXPECT_EQ(sounds[0].length, samplesIn(41 * FrameTone, sampleRate));
  const auto heard = asHeard(tones);
  // Within less than half the 10 Hz step between the tones of a drop.
  EXPECT_EQ(testing::checkTonesHeard(samples, sampleRate, heard, 4.0), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(RatesAndBuffers, DropSound,
                         ::testing::Values(DropCase{48000, 1024}, DropCase{48000, 1},
                                           DropCase{48000, 37}, DropCase{44100, 512},
                                           DropCase{22050, 4096}, DropCase{96000, 256}));

TEST(SquareWave, OutputDoesNotDependOnHowTheDeviceCutsItsBuffers) {
  const auto render = [](std::int64_t bufferSize) {
    SquareWaveRenderer renderer(48000, Amplitude);
    for (const Tone& tone : dropIntoBottomRow(cyclesFromMilliseconds(2))) renderer.addTone(tone);
    return renderAll(renderer, 16000, bufferSize);
  };
  const auto reference = render(1024);
  for (const std::int64_t bufferSize : {1, 3, 64, 1000, 16000}) {
    EXPECT_EQ(render(bufferSize), reference) << "buffers of " << bufferSize;
  }
}

TEST(SquareWave, JoinedTonesKeepTheirPhase) {
  // Two joined tones of one frequency sound exactly like one tone of both durations.
  const auto render = [](const std::vector<Tone>& tones) {
    SquareWaveRenderer renderer(48000, Amplitude);
    for (const Tone& tone : tones) renderer.addTone(tone);
    return renderAll(renderer, 4800, 100);
  };
  const Cycles half = 10 * CyclesPer32ndTick;
  EXPECT_EQ(render({{0, 700, half}, {half, 700, half}}), render({{0, 700, 2 * half}}));
}

TEST(SquareWave, SoundFadesInAndOutWithoutAClick) {
  SquareWaveRenderer renderer(48000, Amplitude);
  renderer.addTone({0, 990, 40 * CyclesPer32ndTick});
  const auto samples = renderAll(renderer, 4800, 512);
  const auto sounds = findSounds(samples);
  ASSERT_EQ(sounds.size(), 1u);
  const Sound& sound = sounds[0];
  const int fade = renderer.fadeSamples();
  EXPECT_EQ(fade, 48);
  const auto magnitude = [&](std::int64_t index) { return std::abs(samples[index]); };
  // The steps into and out of the sound are a fade step, far below the wave's amplitude.
  EXPECT_LE(magnitude(sound.firstSample), Amplitude / fade);
  EXPECT_LE(magnitude(sound.firstSample + sound.length - 1), Amplitude / fade);
  const auto middle = std::span(samples).subspan(sound.firstSample + fade, sound.length - 2 * fade);
  const auto loudest = std::ranges::max(middle, {}, [](std::int16_t s) { return std::abs(s); });
  EXPECT_EQ(std::abs(loudest), Amplitude);
}

TEST(SquareWave, SoundAfterSilenceIsPlacedByTheTimeOfTheBufferThatFirstSeesIt) {
  SquareWaveRenderer renderer(48000, Amplitude);
  std::vector<std::int16_t> silence(1000);
  renderer.render(silence, 0);
  EXPECT_TRUE(std::ranges::all_of(silence, [](std::int16_t s) { return s == 0; }));

  // This buffer stands for time 10 ms; the tone starts at 12 ms, 2 ms (96 samples) into it.
  renderer.addTone({cyclesFromMilliseconds(12), 800, 10 * CyclesPer32ndTick});
  std::vector<std::int16_t> out(4000);
  renderer.render(out, cyclesFromMilliseconds(10));
  const auto sounds = findSounds(out);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].firstSample,
            samplesIn(cyclesFromMilliseconds(12) - cyclesFromMilliseconds(10), 48000));
  EXPECT_EQ(sounds[0].length, samplesIn(10 * CyclesPer32ndTick, 48000));
}

TEST(SquareWave, LateToneStartsAtOnceAndStillLastsItsWholeDuration) {
  SquareWaveRenderer renderer(48000, Amplitude);
  renderer.addTone({cyclesFromMilliseconds(5), 800, 10 * CyclesPer32ndTick});
  std::vector<std::int16_t> out(4000);
  renderer.render(out, cyclesFromMilliseconds(50));
  const auto sounds = findSounds(out);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].firstSample, 0);
  EXPECT_EQ(sounds[0].length, samplesIn(10 * CyclesPer32ndTick, 48000));
}

TEST(SquareWave, ToneAfterAGapOnTheTimelineFollowsAfterThatGap) {
  SquareWaveRenderer renderer(48000, Amplitude);
  const Cycles length = 10 * CyclesPer32ndTick;
  renderer.addTone({0, 800, length});
  renderer.addTone({3 * length, 600, length});
  const auto samples = renderAll(renderer, 8000, 256);
  const auto sounds = findSounds(samples);
  ASSERT_EQ(sounds.size(), 2u);
  EXPECT_EQ(sounds[1].firstSample, samplesIn(3 * length, 48000));
  // Counted from its own start, like every sound.
  EXPECT_EQ(sounds[1].length, samplesIn(length, 48000));
}

TEST(SquareWave, ToneThatArrivesAfterTheSoundEndedStartsANewSound) {
  SquareWaveRenderer renderer(48000, Amplitude);
  const Cycles length = 10 * CyclesPer32ndTick;
  renderer.addTone({0, 800, length});
  std::vector<std::int16_t> first(2000);
  renderer.render(first, 0);
  // Asked for as joined, but only after the first tone was over: it fades in afresh.
  renderer.addTone({length, 600, length});
  std::vector<std::int16_t> second(2000);
  renderer.render(second, timeOfSample(2000, 48000));
  const auto sounds = findSounds(second);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].firstSample, 0);
  EXPECT_LE(std::abs(second[0]), Amplitude / renderer.fadeSamples());
  EXPECT_EQ(sounds[0].length, samplesIn(length, 48000));
}

TEST(SquareWave, StopFadesOutTheToneAndDropsTheRest) {
  SquareWaveRenderer renderer(48000, Amplitude);
  for (const Tone& tone : dropIntoBottomRow(0)) renderer.addTone(tone);
  std::vector<std::int16_t> first(100);
  renderer.render(first, 0);
  renderer.stop();
  std::vector<std::int16_t> rest(20000);
  renderer.render(rest, timeOfSample(100, 48000));
  const auto sounds = findSounds(rest);
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].firstSample, 0);
  EXPECT_EQ(sounds[0].length, renderer.fadeSamples());
  EXPECT_LE(std::abs(rest[sounds[0].length - 1]), Amplitude / renderer.fadeSamples());
}

TEST(SquareWave, StopBeforeAnythingSoundsLeavesSilence) {
  SquareWaveRenderer renderer(48000, Amplitude);
  renderer.addTone({cyclesFromMilliseconds(1), 800, 10 * CyclesPer32ndTick});
  renderer.stop();
  std::vector<std::int16_t> out(4000);
  renderer.render(out, 0);
  EXPECT_TRUE(findSounds(out).empty());
  // And the speaker plays again afterwards.
  renderer.addTone({cyclesFromMilliseconds(100), 800, 10 * CyclesPer32ndTick});
  renderer.render(out, cyclesFromMilliseconds(99));
  EXPECT_EQ(findSounds(out).size(), 1u);
}

// A stop at a time on the timeline, handed over while the output is `playedSamples` behind the
// start of the drop: the sound lasts to the stop's time, or stops at once where that is past.
struct StopAtCase {
  const char* name;
  std::int64_t playedSamples;
  Cycles stopAt;
  std::int64_t expectedLength;  // -1: the played samples and a fade
};

class StopAt : public ::testing::TestWithParam<StopAtCase> {};

constexpr int StopRate = 48000;

TEST_P(StopAt, SoundEndsAtTheStopsTimeOnTheTimeline) {
  const StopAtCase& stop = GetParam();
  SquareWaveRenderer renderer(StopRate, Amplitude);
  for (const Tone& tone : dropIntoBottomRow(0)) renderer.addTone(tone);
  std::vector<std::int16_t> out(40000);
  const auto played = std::span(out).first(static_cast<std::size_t>(stop.playedSamples));
  renderer.render(played, 0);
  renderer.stopAt(stop.stopAt);
  renderer.render(std::span(out).subspan(played.size()),
                  timeOfSample(stop.playedSamples, StopRate));
  const auto sounds = findSounds(out);
  if (stop.expectedLength == 0) {
    EXPECT_TRUE(sounds.empty());
    return;
  }
  ASSERT_EQ(sounds.size(), 1u);
  EXPECT_EQ(sounds[0].firstSample, 0);
  const std::int64_t expected =
      stop.expectedLength < 0 ? stop.playedSamples + renderer.fadeSamples() : stop.expectedLength;
  EXPECT_EQ(sounds[0].length, expected);
  // Faded out, not cut off with a click.
  EXPECT_LE(std::abs(out[sounds[0].length - 1]), Amplitude / renderer.fadeSamples());
}

INSTANTIATE_TEST_SUITE_P(
    SquareWave, StopAt,
    ::testing::Values(
        // Handed over a while before the output gets there, as a speaker behind the timeline
        // hears it: within a tone, on a tone's boundary, after the last tone.
        StopAtCase{"WithinAToneAhead", 0, 9 * FrameTone + FrameTone / 2,
                   samplesIn(9 * FrameTone + FrameTone / 2, StopRate)},
        StopAtCase{"OnAToneBoundaryAhead", 100, 20 * FrameTone,
                   samplesIn(20 * FrameTone, StopRate)},
        StopAtCase{"WithinTheSoundingTone", 300, 2 * FrameTone, samplesIn(2 * FrameTone, StopRate)},
        StopAtCase{"AfterTheLastTone", 100, 50 * FrameTone, samplesIn(41 * FrameTone, StopRate)},
        // A time the output has passed, or too close to fade by: at once.
        StopAtCase{"AlreadyPlayed", 2000, FrameTone, -1},
        StopAtCase{"TooCloseToFade", 2000, timeOfSample(2010, StopRate), -1},
        StopAtCase{"BeforeTheSoundBegins", 0, 0, 0}),
    [](const ::testing::TestParamInfo<StopAtCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zeltivor
