#include "platform/audio/sound_analysis.h"

#include <cmath>
#include <sstream>

namespace zeltivor::testing {

std::vector<Sound> findSounds(std::span<const std::int16_t> samples) {
  std::vector<Sound> sounds;
  for (std::size_t i = 0; i < samples.size(); ++i) {
    if (samples[i] == 0) continue;
    if (sounds.empty() ||
        sounds.back().firstSample + sounds.back().length != static_cast<std::int64_t>(i)) {
      sounds.push_back({static_cast<std::int64_t>(i), 0});
    }
    ++sounds.back().length;
  }
  return sounds;
}

double measureFrequency(std::span<const std::int16_t> samples, int sampleRate) {
  std::vector<double> risingEdges;
  for (std::size_t i = 1; i < samples.size(); ++i) {
    const double before = samples[i - 1];
    const double after = samples[i];
    if (before < 0 && after > 0) risingEdges.push_back(i - 1 + before / (before - after));
  }
  if (risingEdges.size() < 2) return 0.0;
  const double periods = static_cast<double>(risingEdges.size() - 1);
  return periods * sampleRate / (risingEdges.back() - risingEdges.front());
}

std::int64_t samplesIn(Cycles durationCycles, int sampleRate) {
  return durationCycles * sampleRate / TimerHz;
}

std::vector<std::string> checkTonesHeard(std::span<const std::int16_t> samples, int sampleRate,
                                         std::span<const HeardTone> tones,
                                         double frequencyToleranceHz) {
  std::vector<std::string> problems;
  const auto report = [&problems](const auto&... parts) {
    std::ostringstream line;
    (line << ... << parts);
    problems.push_back(line.str());
  };
  const std::vector<Sound> sounds = findSounds(samples);
  std::size_t next = 0;
  for (std::size_t s = 0; s < sounds.size(); ++s) {
    const Sound& sound = sounds[s];
    Cycles elapsed = 0;
    std::int64_t toneStart = 0;
    while (toneStart < sound.length) {
      if (next == tones.size()) {
        report("sound ", s + 1, " at sample ", sound.firstSample, " lasts ", sound.length,
               " samples, longer than the tones expected");
        return problems;
      }
      const HeardTone& tone = tones[next];
      elapsed += tone.durationIn32ndTicks * CyclesPer32ndTick;
      const std::int64_t toneEnd = samplesIn(elapsed, sampleRate);
      if (toneEnd > sound.length) {
        report("sound ", s + 1, " ends ", sound.length - toneStart, " samples into tone ", next + 1,
               " of ", toneEnd - toneStart, " samples");
        return problems;
      }
      const double measured = measureFrequency(
          samples.subspan(sound.firstSample + toneStart, toneEnd - toneStart), sampleRate);
      if (std::abs(measured - tone.frequencyHz) > frequencyToleranceHz) {
        report("tone ", next + 1, ": ", measured, " Hz heard, ", tone.frequencyHz, " Hz expected");
      }
      toneStart = toneEnd;
      ++next;
    }
  }
  if (next != tones.size()) report(tones.size() - next, " of ", tones.size(), " tones not heard");
  return problems;
}

}  // namespace zeltivor::testing
