// The speaker's square wave for the page's audio worklet: a module of its own, with no
// runtime, that the worklet drives through these few functions.
#include <emscripten.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <optional>

#include "platform/audio/square_wave.h"

namespace {

// The worklet renders 128 samples at a time; this leaves room for any other block size.
std::array<std::int16_t, 4096> samples{};
std::optional<zeltivor::SquareWaveRenderer> renderer;

zeltivor::Cycles cycles(double value) {
  return static_cast<zeltivor::Cycles>(std::llround(value));
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void speaker_start(int sampleRate) {
  renderer.emplace(sampleRate, zeltivor::amplitudeFor(zeltivor::DefaultVolumePercent));
}

EMSCRIPTEN_KEEPALIVE void speaker_add_tone(double start, int frequencyHz, double duration) {
  renderer->addTone(zeltivor::Tone{cycles(start), frequencyHz, cycles(duration)});
}

EMSCRIPTEN_KEEPALIVE void speaker_stop() {
  renderer->stop();
}

EMSCRIPTEN_KEEPALIVE void speaker_stop_at(double at) {
  renderer->stopAt(cycles(at));
}

// Renders the next `count` samples into the buffer whose address it returns.
EMSCRIPTEN_KEEPALIVE std::int16_t* speaker_render(int count, double timelineAtFirstSample) {
  const auto size = std::min<std::size_t>(static_cast<std::size_t>(count), samples.size());
  renderer->render(std::span(samples.data(), size), cycles(timelineAtFirstSample));
  return samples.data();
}
}
