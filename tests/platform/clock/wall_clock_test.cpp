#include "platform/clock/wall_clock.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace zeltivor
