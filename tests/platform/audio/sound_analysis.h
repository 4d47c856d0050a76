#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "services/timeline.h"

namespace zeltivor::testing {

// A stretch of samples none of which is zero; the speaker writes exact zeros only in silence.
struct Sound {
  std::int64_t firstSample = 0;
  std::int64_t length = 0;
};

std::vector<Sound> findSounds(std::span<const std::int16_t> samples);

// The frequency of a square wave from its rising zero crossings, placed between samples to a
// fraction of a sample. Needs at least two rising edges; returns 0 otherwise.
double measureFrequency(std::span<const std::int16_t> samples, int sampleRate);

// A tone as a trace or a test names it: frequency and duration in 1/32 ticks.
struct HeardTone {
  int frequencyHz = 0;
  int durationIn32ndTicks = 0;
};

// Checks that the samples hold exactly the given tones, in order: every sound consists of
// whole tones, each as long as its duration to the sample (fractions carried from the sound's
// start) and at its frequency within the tolerance. Returns the problems found, one a line.
std::vector<std::string> checkTonesHeard(std::span<const std::int16_t> samples, int sampleRate,
                                         std::span<const HeardTone> tones,
                                         double frequencyToleranceHz);

// Samples in the sound of `durationCycles` cycles, counted from the sound's start.
std::int64_t samplesIn(Cycles durationCycles, int sampleRate);

}  // namespace zeltivor::testing
