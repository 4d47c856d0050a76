// A whole headless game in-process: four title pages, 41 moves, the result and the end.
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "platform/headless/headless_run.h"

namespace zeltivor {
namespace {

// Any key through the title pages, the human first, 21 human moves to a human win, no replay.
constexpr const char* WholeGameKeys = "aaaaY725455262372771625234N";

int playWholeGame(bool traced, std::ostream& out) {
  Settings settings;
  settings.keys = WholeGameKeys;
  settings.trace = traced;
  return headless::playHeadless(settings, {}, {out, out});
}

int occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

// The figure only means something if the keys still play the game they were chosen for.
bool keysPlayTheWholeGame() {
  std::ostringstream trace;
  if (playWholeGame(true, trace) != 0) return false;
  const std::string lines = trace.str();
  return occurrences(lines, "\nkey ") == 27 &&
         occurrences(lines, "COMPUTER PICKS COLUMN  ") == 20 &&
         occurrences(lines, "Y O U  W I N") == 1 && lines.ends_with("\nexit\n");
}

void wholeHeadlessGame(benchmark::State& state) {
  if (!keysPlayTheWholeGame()) {
    state.SkipWithError("the key script no longer plays a whole 41-move game");
    return;
  }
  std::ostringstream unused;
  for (auto _ : state) {
    benchmark::DoNotOptimize(playWholeGame(false, unused));
  }
}
BENCHMARK(wholeHeadlessGame)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zeltivor
