#include "platform/audio/square_wave.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace zeltivor {

namespace {

std::int64_t floorDivide(std::int64_t numerator, std::int64_t denominator) {
  const std::int64_t quotient = numerator / denominator;
  return (numerator % denominator != 0 && numerator < 0) ? quotient - 1 : quotient;
}

// The integral of a unit square wave (+1 for the first half period, -1 for the second) from
// the start of its period to `phase`; a whole period integrates to zero.
double squareWaveIntegral(double phase) {
  return phase < 0.5 ? phase : 1.0 - phase;
}

}  // namespace

std::int16_t amplitudeFor(int volumePercent) {
  constexpr double LoudestAmplitude = 16384.0;
  const double share = std::clamp(volumePercent, 0, 100) / 100.0;
  return static_cast<std::int16_t>(std::lround(LoudestAmplitude * share * share));
}

SquareWaveRenderer::SquareWaveRenderer(int sampleRate, std::int16_t amplitude)
    : sampleRate_(sampleRate),
      amplitude_(amplitude),
      fadeSamples_(std::max(1, sampleRate / 1000)) {}

void SquareWaveRenderer::addTone(const Tone& tone) {
  tones_.push_back(tone);
}

void SquareWaveRenderer::stop() {
  if (!frontBegun_) {
    tones_.clear();
    return;
  }
  tones_.erase(tones_.begin() + 1, tones_.end());
  stopAt_ = std::min(position_ + fadeSamples_, sampleAt(tones_.front().end()));
}

void SquareWaveRenderer::stopAt(Cycles at) {
  const auto unheard = std::find_if(tones_.begin(), tones_.end(),
                                    [at](const Tone& tone) { return tone.start >= at; });
  if (frontBegun_ && unheard == tones_.begin()) {
    stop();
    return;
  }
  tones_.erase(unheard, tones_.end());
  if (tones_.empty() || tones_.back().end() <= at) return;
  if (frontBegun_ && tones_.size() == 1) {
    // Sounding already: it fades out by `at`, or at once if that is too close to fade.
    stopAt_ =
        std::min(std::max(sampleAt(at), position_ + fadeSamples_), sampleAt(tones_.front().end()));
  } else {
    tones_.back().duration = at - tones_.back().start;
  }
}

std::int64_t SquareWaveRenderer::sampleAt(Cycles time) const {
  return anchor_->sample + floorDivide((time - anchor_->cycle) * sampleRate_, TimerHz);
}

void SquareWaveRenderer::beginFrontTone() {
  const Tone& tone = tones_.front();
  frontBegun_ = true;
  if (previousEnd_ == tone.start) return;  // joined: the sound and its phase go on
  // A new sound is counted from its own first sample, so its tones carry their fractions from
  // there; a tone that should already have begun starts now, whole, rather than cut short.
  anchor_ = Anchor{tone.start, position_};
  soundStart_ = position_;
  phase_ = 0.0;
}

void SquareWaveRenderer::finishFrontTone() {
  previousEnd_ = stopAt_ ? std::nullopt : std::optional(tones_.front().end());
  stopAt_.reset();
  tones_.pop_front();
  frontBegun_ = false;
}

bool SquareWaveRenderer::frontEndsSound() const {
  return stopAt_ || tones_.size() < 2 || tones_[1].start != tones_.front().end();
}

std::int16_t SquareWaveRenderer::soundingSample(std::int64_t index, std::int64_t soundEnd,
                                                int frequencyHz) {
  // Each sample is the wave's average over the sample's span, which keeps the edges between
  // samples from jittering into audible roughness.
  const double step = static_cast<double>(frequencyHz) / sampleRate_;
  const double next = phase_ + step;
  const double average =
      (squareWaveIntegral(next - std::floor(next)) - squareWaveIntegral(phase_)) / step;
  phase_ = next - std::floor(next);

  const double fadeLength = fadeSamples_ + 1;
  double gain = std::min(1.0, static_cast<double>(index - soundStart_ + 1) / fadeLength);
  if (frontEndsSound()) gain = std::min(gain, static_cast<double>(soundEnd - index) / fadeLength);
  const auto value = static_cast<std::int16_t>(std::lround(amplitude_ * gain * average));
  // A sound never writes an exact zero, so silence and sound can be told apart sample by sample.
  if (value == 0) return average < 0.0 ? std::int16_t{-1} : std::int16_t{1};
  return value;
}

void SquareWaveRenderer::render(std::span<std::int16_t> out, Cycles timelineAtFirstSample) {
  const std::int64_t bufferStart = position_;
  const std::int64_t bufferEnd = position_ + static_cast<std::int64_t>(out.size());
  const auto write = [&](std::int64_t until, auto sample) {
    for (; position_ < until; ++position_) out[position_ - bufferStart] = sample(position_);
  };
  const auto silence = [](std::int64_t) { return std::int16_t{0}; };

  while (position_ < bufferEnd) {
    if (tones_.empty()) {
      write(bufferEnd, silence);
      // Nothing more to follow: the next sound is placed afresh.
      anchor_.reset();
      previousEnd_.reset();
      break;
    }
    const Tone& tone = tones_.front();
    if (!anchor_) {
      const std::int64_t lead = std::max<std::int64_t>(
          0, floorDivide((tone.start - timelineAtFirstSample) * sampleRate_, TimerHz));
      anchor_ = Anchor{tone.start, std::max(position_, bufferStart + lead)};
    }
    if (!frontBegun_ && sampleAt(tone.start) <= position_) beginFrontTone();
    if (!frontBegun_) {
      write(std::min(sampleAt(tone.start), bufferEnd), silence);
      continue;
    }
    const std::int64_t end =
        std::min(sampleAt(tone.end()), stopAt_.value_or(std::numeric_limits<std::int64_t>::max()));
    const int frequencyHz = tone.frequencyHz;
    write(std::min(end, bufferEnd),
          [&](std::int64_t index) { return soundingSample(index, end, frequencyHz); });
    if (position_ >= end) finishFrontTone();
  }
}

}  // namespace zeltivor
