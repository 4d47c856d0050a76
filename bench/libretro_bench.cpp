// One retro_run of the libretro core (a frame: the game's timeline, its samples and its
// picture) against one frame of the headless game on the same timeline with the same keys,
// which is the game's work alone; and the restore of a save state, which replays the run.
#include <benchmark/benchmark.h>

#include <string_view>
#include <vector>

#include "platform/headless/headless_platform.h"
#include "platform/libretro/core_run.h"

namespace zeltivor {
namespace {

// A minute of play: a key every 200 frames, through the title pages and into a game.
constexpr std::uint64_t Frames = 3600;
constexpr std::string_view Keys = "abcdy454361234567";

std::vector<Key> keysAt(std::uint64_t frame) {
  if (frame % 200 != 0 || frame / 200 >= Keys.size()) return {};
  return {ordinaryKey(Keys[frame / 200])};
}

void perFrame(benchmark::State& state) {
  state.counters["per_frame"] = benchmark::Counter(
      static_cast<double>(Frames),
      benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void headlessGameFrames(benchmark::State& state) {
  for (auto _ : state) {
    headless::HeadlessPlatform platform({});
    ZeltivorRun run(platform);
    for (std::uint64_t frame = 0; frame < Frames; ++frame) {
      const std::vector<Key> keys = keysAt(frame);
      if (!keys.empty()) {
        run.advance(libretro::frameStart(frame), KeyQueue(keys.begin(), keys.end()));
      }
      benchmark::DoNotOptimize(run.advance(libretro::frameStart(frame + 1)));
    }
  }
  perFrame(state);
}
BENCHMARK(headlessGameFrames)->Unit(benchmark::kMillisecond);

void coreFrames(benchmark::State& state) {
  for (auto _ : state) {
    libretro::CoreRun run({});
    for (std::uint64_t frame = 0; frame < Frames; ++frame) {
      run.runFrame(keysAt(frame), {});
      benchmark::DoNotOptimize(run.pixels().data());
    }
  }
  perFrame(state);
}
BENCHMARK(coreFrames)->Unit(benchmark::kMillisecond);

void coreRestoreOfAMinute(benchmark::State& state) {
  libretro::CoreRun played({});
  for (std::uint64_t frame = 0; frame < Frames; ++frame) played.runFrame(keysAt(frame), {});
  std::vector<std::uint8_t> saved(libretro::stateSize());
  played.save(saved);
  for (auto _ : state) benchmark::DoNotOptimize(libretro::CoreRun::restored(saved, {}));
}
BENCHMARK(coreRestoreOfAMinute)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace zeltivor
