#include "platform/clock/wall_clock.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <thread>

namespace zeltivor {
namespace {

TEST(WallClock, CountsTimerCyclesOfTheSteadyClock) {
  const Cycles before = wallClockNow();
  const auto start = std::chrono::steady_clock::now();
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  const Cycles after = wallClockNow();
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_GE(after - before, cyclesFromMilliseconds(20));
  EXPECT_LE(after - before,
            cyclesFromMilliseconds(
                std::chrono::duration_cast<std::chrono::milliseconds>(elapsed).count() + 1));
}

TEST(WallClock, TimeAtIsWhenTheClockReachesThatTime) {
  const Cycles target = wallClockNow() + cyclesFromMilliseconds(5);
  std::this_thread::sleep_until(wallClockTimeAt(target));
  EXPECT_GE(wallClockNow(), target);
  // Consecutive cycles lie one cycle's length apart.
  for (const Cycles time : {Cycles{1}, Cycles{1'193'182}, Cycles{123'456'789'012}}) {
    const auto at = wallClockTimeAt(time);
    const auto before = wallClockTimeAt(time - 1);
    EXPECT_LT(before, at);
    EXPECT_LE(at - before, std::chrono::nanoseconds(839)) << "one cycle is about 838 ns";
  }
}

constexpr Cycles Longest = std::numeric_limits<Cycles>::max();
constexpr Cycles MostNegative = std::numeric_limits<Cycles>::min();

TEST(WallClock, TimeAtBeyondTheSteadyClocksRangeIsItsLastMoment) {
  using std::chrono::steady_clock;
  EXPECT_EQ(wallClockTimeAt(Longest), steady_clock::time_point::max());
  // 9.3 billion seconds: more nanoseconds than 64 bits hold.
  EXPECT_EQ(wallClockTimeAt(TimerHz * 9'300'000'000), steady_clock::time_point::max());
  EXPECT_EQ(wallClockTimeAt(TimerHz * 1'000'000'000) - wallClockTimeAt(0),
            std::chrono::seconds(1'000'000'000));
  EXPECT_EQ(wallClockTimeAt(MostNegative), wallClockTimeAt(0));
}

TEST(WallClock, DurationsOfAnyLengthBecomeTimespecs) {
  struct Case {
    Cycles cycles;
    std::int64_t seconds;
    long nanoseconds;
  };
  const Case cases[] = {
      {0, 0, 0},
      {-1, 0, 0},
      {MostNegative, 0, 0},
      {1, 0, 838},
      {TimerHz + 1, 1, 838},
      {TimerHz * 10'000, 10'000, 0},  // almost three hours: more than 64 bits of cycles x 10^9
      {Longest, 7'730'063'005'354, 401'765'195},
  };
  for (const Case& each : cases) {
    const timespec span = durationFromCycles(each.cycles);
    EXPECT_EQ(span.tv_sec, each.seconds) << each.cycles << " cycles";
    EXPECT_EQ(span.tv_nsec, each.nanoseconds) << each.cycles << " cycles";
  }
}

}  // namespace
}  // namespace zeltivor
