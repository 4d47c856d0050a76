#include "platform/libretro/core_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

namespace zeltivor::libretro {
namespace {

// Keys by the frame they are typed at: through the title pages, the player first, a few moves.
const std::map<std::uint64_t, Key> Script{{30, "a"},   {200, "b"},  {400, "c"},  {600, "d"},
                                          {800, "y"},  {1000, "4"}, {1400, "5"}, {1800, "4"},
                                          {2200, "3"}, {2600, "6"}};

struct Frame {
  std::vector<std::uint32_t> pixels;
  std::vector<std::int16_t> samples;
  friend bool operator==(const Frame&, const Frame&) = default;
};

Frame frameOf(const CoreRun& run) {
  return {{run.pixels().begin(), run.pixels().end()}, {run.samples().begin(), run.samples().end()}};
}

// Runs the script's frames from where the run stands up to `end`, and what they gave.
std::vector<Frame> playTo(CoreRun& run, std::uint64_t end) {
  std::vector<Frame> frames;
  while (run.frames() < end) {
    std::vector<Key> typed;
    if (const auto key = Script.find(run.frames()); key != Script.end()) typed = {key->second};
    run.runFrame(typed, {});
    frames.push_back(frameOf(run));
  }
  return frames;
}

std::vector<std::uint8_t> saved(const CoreRun& run) {
  std::vector<std::uint8_t> state(stateSize());
  EXPECT_TRUE(run.save(state));
  return state;
}

std::unique_ptr<CoreRun> restore(std::span<const std::uint8_t> state) {
  auto restored = CoreRun::restored(state, {});
  if (auto* why = std::get_if<std::string>(&restored)) {
    ADD_FAILURE() << *why;
    return nullptr;
  }
  return std::move(std::get<std::unique_ptr<CoreRun>>(restored));
}

bool sounding(const Frame& frame) {
  return std::any_of(frame.samples.begin(), frame.samples.end(),
                     [](std::int16_t sample) { return sample != 0; });
}

class SaveAt : public ::testing::TestWithParam<std::uint64_t> {};

TEST_P(SaveAt, ARestoredRunContinuesAsTheSavedOneDid) {
  CoreRun run({});
  playTo(run, GetParam());
  const std::vector<std::uint8_t> state = saved(run);
  const Frame atSave = frameOf(run);
  const std::vector<Frame> onwards = playTo(run, GetParam() + 600);
  const auto restored = restore(state);
  ASSERT_NE(restored, nullptr);
  EXPECT_EQ(frameOf(*restored), atSave);
  EXPECT_EQ(restored->frames(), GetParam());
  EXPECT_TRUE(playTo(*restored, GetParam() + 600) == onwards);
}

// Frame 0; the title page as it is written and flickers; the first drop's fall and tones
// (the player's key at 1000); a move of the computer; the game played on.
INSTANTIATE_TEST_SUITE_P(Frames, SaveAt, ::testing::Values(0, 17, 345, 1004, 1011, 1063, 2400));

TEST(CoreRunTest, TheFirstDropIsHeardWhileItFalls) {
  CoreRun run({});
  const std::vector<Frame> frames = playTo(run, 1100);
  const auto firstSound =
      std::find_if(frames.begin() + 1000, frames.end(), [](const Frame& f) { return sounding(f); });
  ASSERT_NE(firstSound, frames.end());
  // A restore in the middle of the sound gives back the very samples, mid-tone.
  CoreRun again({});
  const auto soundFrame = static_cast<std::uint64_t>(firstSound - frames.begin()) + 1;
  playTo(again, soundFrame + 1);
  const auto restored = restore(saved(again));
  ASSERT_NE(restored, nullptr);
  const std::vector<Frame> after = playTo(*restored, soundFrame + 20);
  EXPECT_TRUE(std::equal(after.begin(), after.end(), frames.begin() + soundFrame + 1));
  EXPECT_TRUE(sounding(after.front()));
}

TEST(CoreRunTest, MuteSilencesTheSamplesAndKeepsThePictures) {
  CoreRun loud({});
  CoreRun muted({.mute = true});
  const std::vector<Frame> heard = playTo(loud, 1100);
  const std::vector<Frame> silent = playTo(muted, 1100);
  EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), sounding));
  EXPECT_FALSE(std::any_of(silent.begin(), silent.end(), sounding));
  for (std::size_t index = 0; index < heard.size(); ++index) {
    ASSERT_EQ(heard[index].pixels, silent[index].pixels) << "frame " << index;
  }
}

TEST(CoreRunTest, TheVolumeScalesTheSamples) {
  CoreRun quiet({.volumePercent = 20});
  CoreRun loud({.volumePercent = 100});
  const auto loudest = [](const std::vector<Frame>& frames) {
    int most = 0;
    for (const Frame& frame : frames) {
      for (const std::int16_t sample : frame.samples) most = std::max(most, std::abs(sample));
    }
    return most;
  };
  EXPECT_EQ(loudest(playTo(quiet, 1100)), amplitudeFor(20));
  EXPECT_EQ(loudest(playTo(loud, 1100)), amplitudeFor(100));
}

// The flash's colours are the other palette's: cyan 00AAAA for colour 1.
bool flashes(const Frame& frame) {
  return std::find(frame.pixels.begin(), frame.pixels.end(), 0xFF00AAAAu) != frame.pixels.end();
}

TEST(CoreRunTest, WithoutTheTitleFlickerNoFrameShowsTheOtherPalette) {
  CoreRun flickering({});
  CoreRun steady({.titleFlicker = false});
  const std::vector<Frame> withFlicker = playTo(flickering, 600);
  const std::vector<Frame> without = playTo(steady, 600);
  EXPECT_TRUE(std::any_of(withFlicker.begin(), withFlicker.end(), flashes));
  EXPECT_FALSE(std::any_of(without.begin(), without.end(), flashes));
}

// The options the run began with are in its state: a restore plays on with them, whatever the
// player has chosen since, and a change waits for the next run.
TEST(CoreRunTest, ARunKeepsItsGameOptionsThroughOptionChangesAndItsStates) {
  const GameOptions begunWith{Opponent::Strong, true};
  CoreRun run({.game = begunWith});
  playTo(run, 1100);
  run.setOptions({});
  EXPECT_EQ(run.gameOptions(), begunWith);
  const auto restored = CoreRun::restored(saved(run), {});
  ASSERT_TRUE(std::holds_alternative<std::unique_ptr<CoreRun>>(restored));
  EXPECT_EQ(std::get<std::unique_ptr<CoreRun>>(restored)->gameOptions(), begunWith);
}

TEST(CoreRunTest, ARunWithMoreKeysThanAStateHoldsIsNoLongerSaved) {
  CoreRun run({});
  const std::vector<Key> typedInAFrame(64, "x");
  for (std::size_t frame = 0; frame < MostKeysSaved / 64; ++frame) run.runFrame(typedInAFrame, {});
  EXPECT_TRUE(run.saveable());
  run.runFrame({"x"}, {});
  EXPECT_FALSE(run.saveable());
  std::vector<std::uint8_t> state(stateSize());
  EXPECT_FALSE(run.save(state));
}

TEST(CoreRunTest, ADamagedStateIsRefusedWithItsReason) {
  CoreRun run({});
  playTo(run, 500);
  std::vector<std::uint8_t> state = saved(run);
  state[100] ^= 1;
  const auto restored = CoreRun::restored(state, {});
  ASSERT_TRUE(std::holds_alternative<std::string>(restored));
  EXPECT_NE(std::get<std::string>(restored).find("damaged"), std::string::npos);
}

}  // namespace
}  // namespace zeltivor::libretro
