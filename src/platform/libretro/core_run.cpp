#include "platform/libretro/core_run.h"

#include <algorithm>
#include <utility>

#include "platform/picture/picture_colours.h"

namespace zeltivor::libretro {

CoreRun::CoreRun(const CoreOptions& options)
    : options_(options),
      speaker_(SampleRate, amplitudeFor(options.volumePercent)),
      pixels_(static_cast<std::size_t>(ScreenWidth) * ScreenHeight),
      mono_(SamplesPerFrame),
      stereo_(2 * SamplesPerFrame),
      run_(*this, nullptr, nullptr, options.game) {
  log_.game = options.game;
  paint();
}

std::variant<std::unique_ptr<CoreRun>, std::string> CoreRun::restored(
    std::span<const std::uint8_t> state, const CoreOptions& options) {
  auto read = readState(state);
  if (auto* why = std::get_if<std::string>(&read)) return std::move(*why);
  const CoreState& saved = std::get<CoreState>(read);
  CoreOptions replayedOptions = options;
  replayedOptions.game = saved.game;
  auto replayed = std::make_unique<CoreRun>(replayedOptions);
  auto next = saved.keys.begin();
  for (std::uint64_t frame = 0; frame < saved.frames; ++frame) {
    std::vector<Key> keys;
    for (; next != saved.keys.end() && next->frame == frame; ++next) keys.push_back(next->key);
    replayed->playFrame(std::move(keys));
  }
  replayed->controls_ = Controls(saved.controls);
  replayed->handOver();
  return replayed;
}

void CoreRun::setOptions(const CoreOptions& options) {
  options_ = options;
  speaker_.setAmplitude(amplitudeFor(options.volumePercent));
  paint();
}

void CoreRun::runFrame(std::vector<Key> typed, const PolledControls& polled) {
  if (!typed.empty()) controls_.keyboardTyped();
  std::vector<Key> pressed = controls_.keysFor(polled, run_.state());
  std::move(pressed.begin(), pressed.end(), std::back_inserter(typed));
  playFrame(std::move(typed));
  handOver();
}

void CoreRun::playFrame(std::vector<Key> keys) {
  const std::uint64_t frame = log_.frames;
  for (const Key& key : keys) {
    if (log_.keys.size() == MostKeysSaved) {
      overflowed_ = true;
      break;
    }
    log_.keys.push_back({static_cast<std::uint32_t>(frame), key});
  }
  if (!keys.empty()) run_.advance(frameStart(frame), KeyQueue(keys.begin(), keys.end()));
  run_.advance(frameStart(frame + 1));
  speaker_.render(mono_, frameStart(frame));
  // Muted, the speaker still plays on, so that its tones stand where they would be heard.
  if (options_.mute) std::fill(mono_.begin(), mono_.end(), std::int16_t{0});
  log_.frames = frame + 1;
}

void CoreRun::handOver() {
  for (std::size_t index = 0; index < mono_.size(); ++index) {
    stereo_[2 * index] = mono_[index];
    stereo_[2 * index + 1] = mono_[index];
  }
  paint();
}

void CoreRun::paint() {
  const Screen& screen = run_.screen();
  // The game's own palette is the one in force between the title pages' flashes.
  const int palette = options_.titleFlicker ? screen.palette() : 0;
  Painted painting{screen.revision(), palette & 1,
                   overlayMarks({run_.state(), controls_.shownMark(), ""})};
  if (painted_ == painting) return;
  paintPicture(screen.picture(), palette, pixels_, ScreenWidth);
  paintOverlay(painting.overlay, pixels_, ScreenWidth);
  painted_ = std::move(painting);
}

bool CoreRun::save(std::span<std::uint8_t> out) const {
  if (!saveable() || out.size() != stateSize()) return false;
  CoreState state = log_;
  state.controls = controls_.state();
  writeState(state, out);
  return true;
}

}  // namespace zeltivor::libretro
