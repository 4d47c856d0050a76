#pragma once

#include <cstdint>

namespace zeltivor {

// Time as the machine's timer counts it: cycles of its 1,193,182 Hz input clock. One clock
// tick is 65,536 cycles (about 18.2 ticks a second) and a tone's unit, 1/32 tick, is exactly
// 2,048 cycles, so every tone duration is a whole number of cycles.
using Cycles = std::int64_t;

inline constexpr Cycles TimerHz = 1'193'182;
inline constexpr Cycles CyclesPerTick = 65'536;
inline constexpr Cycles CyclesPer32ndTick = CyclesPerTick / 32;

constexpr Cycles cyclesFromMilliseconds(std::int64_t milliseconds) {
  return milliseconds * TimerHz / 1000;
}

// One square-wave tone on the speaker's timeline.
struct Tone {
  Cycles start = 0;
  int frequencyHz = 0;
  Cycles duration = 0;
  Cycles end() const { return start + duration; }
  friend bool operator==(const Tone&, const Tone&) = default;
};

}  // namespace zeltivor
