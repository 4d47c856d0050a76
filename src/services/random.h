#pragma once

#include <cassert>
#include <cstdint>

namespace zeltivor {

// The machine's pseudo-random generator: a 24-bit linear congruential state that starts at 5
// and is never reseeded, not even by a replay.
class RandomGenerator {
 public:
  static constexpr std::uint32_t StartState = 5;
  // The number of states: 2^24.
  static constexpr std::uint32_t StateCount = 1u << 24;

  // The next value u, 0 <= u < 1, exactly state / 2^24.
  float randomUnit();
  std::uint32_t state() const { return state_; }
  // Goes on from a state seen before, so that a recorded game can be played again from where
  // the sequence stood when it began.
  void resumeFrom(std::uint32_t state) {
    assert(state < StateCount);
    state_ = state;
  }

 private:
  std::uint32_t state_ = StartState;
};

}  // namespace zeltivor
