#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "game/zeltivor_run.h"
#include "platform/audio/square_wave.h"
#include "platform/libretro/core_input.h"
#include "platform/libretro/core_options.h"
#include "platform/libretro/core_state.h"
#include "platform/overlay/shell_overlay.h"
#include "services/platform.h"
#include "services/screen.h"

namespace zeltivor::libretro {

// The core's frame: 60 a second, as most displays refresh, with a whole number of samples in
// each at the announced rate, so no fraction of a sample is ever carried from frame to frame.
inline constexpr int FramesPerSecond = 60;
inline constexpr int SampleRate = 44'100;
inline constexpr int SamplesPerFrame = SampleRate / FramesPerSecond;
static_assert(SampleRate % FramesPerSecond == 0);

// Where frame `frame` begins on the run's timeline: exact, the fractions of a cycle carried.
constexpr Cycles frameStart(std::uint64_t frame) {
  return static_cast<Cycles>(frame) * TimerHz / FramesPerSecond;
}

// The game as the core plays it, one frame of its timeline at a time: each frame the keys
// typed arrive at its start, the run moves on to its end and the frame's picture and samples
// are what was seen and heard by then. Nothing depends on the wall clock, so the keys and their
// frames make the whole run, which is what a save state holds.
class CoreRun final : public Platform {
 public:
  explicit CoreRun(const CoreOptions& options);
  CoreRun(const CoreRun&) = delete;
  CoreRun& operator=(const CoreRun&) = delete;

  // The run a state saved, replayed to where it was saved with the game's options it was
  // saved with; or why the state was refused.
  static std::variant<std::unique_ptr<CoreRun>, std::string> restored(
      std::span<const std::uint8_t> state, const CoreOptions& options);

  // The sound and the picture change at once; the game's options stay the run's own.
  void setOptions(const CoreOptions& options);
  // One frame, with the keys typed on the keyboard since the last and the pad and pointer.
  void runFrame(std::vector<Key> typed, const PolledControls& polled);

  // The frame's picture, 320 x 200 pixels of 0x00RRGGBB, row after row, with the overlay's
  // marks over it: the answers while a question waits, the pad's marked column.
  std::span<const std::uint32_t> pixels() const { return pixels_; }
  // The frame's samples, left and right in turn.
  std::span<const std::int16_t> samples() const { return stereo_; }
  // The program has ended: the front end may close it.
  bool ended() const { return run_.end().has_value(); }
  std::uint64_t frames() const { return log_.frames; }
  // The game's options the run plays with.
  const GameOptions& gameOptions() const { return log_.game; }
  const ZeltivorRun& run() const { return run_; }

  // Whether the run still fits in a state (its keys and its length are bounded).
  bool saveable() const { return !overflowed_ && log_.frames <= MostFramesSaved; }
  // Writes the state of exactly stateSize() bytes, if the run is saveable.
  bool save(std::span<std::uint8_t> out) const;

  void present(const Screen& /*screen*/, Cycles /*at*/) override {}
  void startTone(const Tone& tone) override { speaker_.addTone(tone); }
  void stopTones(Cycles at) override { speaker_.stopAt(at); }

 private:
  // The game's part of a frame, which a restore replays: the keys, the timeline to the frame's
  // end, its samples.
  void playFrame(std::vector<Key> keys);
  // The frame's samples in both channels and its picture, for the front end.
  void handOver();
  void paint();

  CoreOptions options_;
  SquareWaveRenderer speaker_;
  Controls controls_;
  CoreState log_;
  bool overflowed_ = false;  // more keys were typed than a state holds
  std::vector<std::uint32_t> pixels_;
  // What the pixels show, so that an unchanged picture is not painted again.
  struct Painted {
    std::uint64_t revision = 0;
    int palette = 0;
    std::vector<OverlayMark> overlay;
    friend bool operator==(const Painted&, const Painted&) = default;
  };
  std::optional<Painted> painted_;
  std::vector<std::int16_t> mono_;
  std::vector<std::int16_t> stereo_;
  ZeltivorRun run_;  // last: it starts the game, which reaches the speaker, as it is made
};

}  // namespace zeltivor::libretro
