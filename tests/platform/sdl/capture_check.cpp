// Checks a sound captured from SDL's disk audio driver (16-bit mono samples) against the tones a
// headless trace of the same keys requested: every tone heard, in order, at its frequency and
// exactly as long as its duration to the sample; and no sound begins inside a falling checker's
// whistle: every sound begins with the first tone of a drop (990 Hz), so that each drop is heard
// as one unbroken sound (or joined to the end of the drop before it).
//
// Usage: sdl_capture_check CAPTURE.raw SAMPLE_RATE TRACE.txt

#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <span>
#include <sstream>
#include <string>
#include <vector>

#include "platform/audio/sound_analysis.h"

namespace {

using zeltivor::testing::HeardTone;

std::vector<HeardTone> tonesOfTrace(std::istream& trace) {
  std::vector<HeardTone> tones;
  for (std::string line; std::getline(trace, line);) {
    std::istringstream words(line);
    std::string event;
    HeardTone tone;
    if (words >> event && event == "tone" &&
        words >> tone.frequencyHz >> tone.durationIn32ndTicks) {
      tones.push_back(tone);
    }
  }
  return tones;
}

std::vector<std::int16_t> samplesOf(std::istream& capture) {
  const std::vector<char> bytes((std::istreambuf_iterator<char>(capture)), {});
  std::vector<std::int16_t> samples(bytes.size() / sizeof(std::int16_t));
  std::memcpy(samples.data(), bytes.data(), samples.size() * sizeof(std::int16_t));
  return samples;
}

constexpr int FirstToneOfADrop = 990;

// The sounds that begin with a tone other than the first of a drop: breaks in a whistle.
std::vector<std::string> breaksInWhistles(std::span<const std::int16_t> samples, int sampleRate,
                                          std::span<const HeardTone> tones) {
  std::vector<std::string> breaks;
  std::size_t next = 0;
  for (const auto& sound : zeltivor::testing::findSounds(samples)) {
    if (next >= tones.size()) break;
    if (tones[next].frequencyHz != FirstToneOfADrop) {
      breaks.push_back("a sound begins at sample " + std::to_string(sound.firstSample) +
                       " with tone " + std::to_string(next + 1) + " (" +
                       std::to_string(tones[next].frequencyHz) + " Hz), inside a whistle");
    }
    zeltivor::Cycles elapsed = 0;
    while (next < tones.size() &&
           zeltivor::testing::samplesIn(elapsed, sampleRate) < sound.length) {
      elapsed += tones[next++].durationIn32ndTicks * zeltivor::CyclesPer32ndTick;
    }
  }
  return breaks;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::cerr << "usage: sdl_capture_check CAPTURE.raw SAMPLE_RATE TRACE.txt\n";
    return 2;
  }
  std::ifstream capture(argv[1], std::ios::binary);
  std::ifstream trace(argv[3]);
  if (!capture || !trace) {
    std::cerr << "sdl_capture_check: cannot read " << (capture ? argv[3] : argv[1]) << '\n';
    return 2;
  }
  const int sampleRate = std::stoi(argv[2]);
  const auto tones = tonesOfTrace(trace);
  const auto samples = samplesOf(capture);
  if (tones.empty()) {
    std::cerr << "sdl_capture_check: the trace requested no tone\n";
    return 1;
  }
  // Half the 10 Hz step between the tones of a drop.
  auto problems = zeltivor::testing::checkTonesHeard(samples, sampleRate, tones, 5.0);
  for (auto& problem : breaksInWhistles(samples, sampleRate, tones)) {
    problems.push_back(std::move(problem));
  }
  for (const auto& problem : problems) std::cerr << "sdl_capture_check: " << problem << '\n';
  const auto sounds = zeltivor::testing::findSounds(samples);
  std::cout << "sdl_capture_check: " << tones.size() << " tones expected, " << sounds.size()
            << " sounds in " << samples.size() << " samples, " << problems.size() << " problems\n";
  return problems.empty() ? 0 : 1;
}
