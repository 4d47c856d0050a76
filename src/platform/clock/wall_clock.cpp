#include "platform/clock/wall_clock.h"

#include <algorithm>

namespace zeltivor {

namespace {

using std::chrono::nanoseconds;
constexpr std::int64_t NanosecondsPerSecond = 1'000'000'000;

std::chrono::steady_clock::time_point programStart() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

// Taken while the program loads, so that the clock counts from the start of the program and
// not from its first use.
[[maybe_unused]] const auto startTaken = programStart();

}  // namespace

Cycles wallClockNow() {
  const std::int64_t elapsed =
      std::chrono::duration_cast<nanoseconds>(std::chrono::steady_clock::now() - programStart())
          .count();
  // Split into seconds and the rest so the products stay far inside 64 bits.
  return elapsed / NanosecondsPerSecond * TimerHz +
         elapsed % NanosecondsPerSecond * TimerHz / NanosecondsPerSecond;
}

std::chrono::steady_clock::time_point wallClockTimeAt(Cycles time) {
  if (time <= 0) return programStart();
  // Rounded up: at the moment returned, wallClockNow() has reached the time.
  const std::int64_t wholeSeconds = time / TimerHz;
  const std::int64_t rest = time % TimerHz;
  const std::int64_t elapsed =
      wholeSeconds * NanosecondsPerSecond + (rest * NanosecondsPerSecond + TimerHz - 1) / TimerHz;
  return programStart() + nanoseconds(elapsed);
}

timespec durationFromCycles(Cycles cycles) {
  const std::int64_t span = std::max<Cycles>(cycles, 0) * NanosecondsPerSecond / TimerHz;
  return {static_cast<time_t>(span / NanosecondsPerSecond),
          static_cast<long>(span % NanosecondsPerSecond)};
}

}  // namespace zeltivor
