/*
 * Pins the generator's first three values and its range.
 */
#include "services/random.h"

#include <gtest/gtest.h>

namespace zeltivor {
namespace {

TEST(RandomUnitTest, StartsFromStateFiveWithTheKnownSequence) {
  // The equality checks can be exact: a 24-bit state fits a float's significand, and dividing by
  // 2^24 changes just the exponent.
  RandomGenerator random;
  // (214013 * s + 1744579) mod 2^24 from s = 5: 2814644, 2987687, 9123534.
  EXPECT_EQ(random.randomUnit(), 2814644.0f / 16777216.0f);
  EXPECT_EQ(random.randomUnit(), 2987687.0f / 16777216.0f);
  const float third = random.randomUnit();
  EXPECT_EQ(third, 9123534.0f / 16777216.0f);
  EXPECT_GT(third, 0.54f);
  EXPECT_EQ(random.state(), 9123534u);
}

TEST(RandomUnitTest, StaysInsideTheUnitIntervalAndTheStateStaysTwentyFourBits) {
  RandomGenerator random;
  for (int i = 0; i < 100000; ++i) {
    const float u = random.randomUnit();
    ASSERT_GE(u, 0.0f);
    // The largest state, 16777215, gives a value just under 1.
    ASSERT_LT(u, 1.0f);
    ASSERT_LT(random.state(), 1u << 24);
  }
}

}  // namespace
}  // namespace zeltivor
