#include "platform/clock/wall_clock.h"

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
  using std::chrono::steady_clock;
  if (time <= 0) return programStart();
  // Rounded up: at the moment returned, wallClockNow() has reached the time.
  const std::int64_t wholeSeconds = time / TimerHz;
  const nanoseconds fraction{(time % TimerHz * NanosecondsPerSecond + TimerHz - 1) / TimerHz};
  // A time the steady clock cannot tell is its last moment, which never comes.
  const nanoseconds room = steady_clock::time_point::max() - programStart() - fraction;
  if (wholeSeconds > room / std::chrono::seconds(1)) return steady_clock::time_point::max();
  return programStart() + std::chrono::seconds(wholeSeconds) + fraction;
}

timespec durationFromCycles(Cycles cycles) {
  if (cycles <= 0) return {0, 0};
  // Seconds and the rest apart, so that no product leaves 64 bits however long the span.
  return {static_cast<time_t>(cycles / TimerHz),
          static_cast<long>(cycles % TimerHz * NanosecondsPerSecond / TimerHz)};
}

}  // namespace zeltivor
