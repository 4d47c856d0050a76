#include "services/random.h"

namespace zeltivor {

float RandomGenerator::randomUnit() {
  constexpr std::uint32_t Multiplier = 214013;
  constexpr std::uint32_t Increment = 1744579;
  state_ =
      static_cast<std::uint32_t>((std::uint64_t{Multiplier} * state_ + Increment) % StateCount);
  // A 24-bit state divided by 2^24 is exact in single precision.
  return static_cast<float>(state_) / static_cast<float>(StateCount);
}

}  // namespace zeltivor
