#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <span>

#include "services/timeline.h"

namespace zeltivor {

// A comfortable loudness for a square wave, from 0 (silent) to 100.
inline constexpr int DefaultVolumePercent = 40;

// The amplitude of a loudness from 0 to 100: full scale is a harsh square wave, so half of it
// at 100, the volume counted on a square law, close to how loud it sounds.
std::int16_t amplitudeFor(int volumePercent);

// Turns the speaker's timeline into 16-bit mono samples. Each tone is a square wave exactly as
// long as its stretch of the timeline, with the fractions of a sample carried from one tone to
// the next; a tone that starts where the previous one ends follows it without a gap and in
// phase. Between sounds the output is exact zeros and within a sound never zero, and every
// sound fades in and out over a millisecond, inside its duration, so that it neither starts
// nor stops with a click.
class SquareWaveRenderer {
 public:
  SquareWaveRenderer(int sampleRate, std::int16_t amplitude);

  // Tones come in timeline order, each starting no earlier than the end of the one before.
  void addTone(const Tone& tone);
  // Fades out the tone that sounds and drops every tone that has not begun.
  void stop();
  // Stops at `at` on the timeline rather than at the output: the tones before it play whole,
  // the one sounding then fades out by then, the later ones never sound. For a speaker that
  // plays behind the timeline, so that a stop cuts no more than the timeline's tone. A time
  // already played stops at once, as stop() does.
  void stopAt(Cycles at);
  // Writes the samples that follow those of the previous call. `timelineAtFirstSample` is the
  // time that out[0] stands for; it places a sound that begins after silence, while the tones
  // of a sound follow one another by sample count alone.
  void render(std::span<std::int16_t> out, Cycles timelineAtFirstSample);

  // A new loudness from the next sample on: the tones and their timing are unchanged.
  void setAmplitude(std::int16_t amplitude) { amplitude_ = amplitude; }
  int sampleRate() const { return sampleRate_; }
  // The length of the fade at either end of a sound.
  int fadeSamples() const { return fadeSamples_; }

 private:
  // Ties the timeline to the output: `cycle` is heard at `sample`.
  struct Anchor {
    Cycles cycle = 0;
    std::int64_t sample = 0;
  };

  std::int64_t sampleAt(Cycles time) const;
  void beginFrontTone();
  void finishFrontTone();
  bool frontEndsSound() const;
  std::int16_t soundingSample(std::int64_t index, std::int64_t soundEnd, int frequencyHz);

  int sampleRate_;
  std::int16_t amplitude_;
  int fadeSamples_;
  std::deque<Tone> tones_;
  std::int64_t position_ = 0;  // index of the next sample written
  std::optional<Anchor> anchor_;
  bool frontBegun_ = false;
  std::optional<Cycles> previousEnd_;  // end of the tone that sounded last, while joinable
  std::int64_t soundStart_ = 0;
  std::optional<std::int64_t> stopAt_;
  double phase_ = 0.0;  // in periods, 0 to 1
};

}  // namespace zeltivor
