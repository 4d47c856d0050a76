#pragma once

#include <time.h>

#include <chrono>

#include "services/timeline.h"

namespace zeltivor {

// The real time both interactive front ends run on: a steady clock counted in timer cycles
// since the program started. The speaker places its tones on the same clock.
Cycles wallClockNow();

// The steady-clock moment at which wallClockNow() first reaches the given time; for a time
// beyond what the steady clock can tell, its last moment.
std::chrono::steady_clock::time_point wallClockTimeAt(Cycles time);

// A time span as poll() and its kin take it; a span below zero is none.
timespec durationFromCycles(Cycles cycles);

}  // namespace zeltivor
