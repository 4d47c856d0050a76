/*
 * Table-driven checks of two conversions: a double to a whole number in the 16-bit range, and the
 * start of a text to a float. Each pair of input and expected result runs as a test of its own.
 * Rounded results are compared as integers, parsed ones by bit pattern.
 */
#include "services/numbers.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <string>

namespace zeltivor {
namespace {

struct RoundCase {
  double number;
  int expected;
};

class RoundToIntTest : public ::testing::TestWithParam<RoundCase> {};

TEST_P(RoundToIntTest, RoundsToNearestWithHalvesAwayFromZero) {
  EXPECT_EQ(roundToInt(GetParam().number), GetParam().expected);
}

// The halves tell this rule from its neighbours: rounding ties to even would turn 34.5 into 34,
// and adding a half and rounding down would turn -2.5 into -2. The last two cases are the ends of
// the 16-bit range.
INSTANTIATE_TEST_SUITE_P(Cases, RoundToIntTest,
                         ::testing::Values(RoundCase{0.5, 1}, RoundCase{-0.5, -1},
                                           RoundCase{11.5, 12}, RoundCase{34.5, 35},
                                           RoundCase{-2.5, -3}, RoundCase{41.6, 42},
                                           RoundCase{2.4, 2}, RoundCase{-2.4, -2},
                                           RoundCase{0.0, 0}, RoundCase{32767.0, 32767},
                                           RoundCase{-32768.0, -32768}));

#ifndef NDEBUG
TEST(RoundToIntDeathTest, AResultBeyondSixteenBitsStops) {
  EXPECT_DEATH(roundToInt(32767.5), "out of range");
}
#endif

struct ParseCase {
  // A std::string, since one case holds a zero character and others are built with 400 zeros.
  std::string text;
  float expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

// Bit for bit: -0 is not 0, and an infinity is the one of its sign.
TEST_P(ParseNumberTest, TakesTheNumberAtTheStartOfTheText) {
  const float parsed = parseNumber(GetParam().text);
  EXPECT_EQ(std::bit_cast<std::uint32_t>(parsed), std::bit_cast<std::uint32_t>(GetParam().expected))
      << "text: " << GetParam().text << ", parsed " << parsed << ", expected "
      << GetParam().expected;
}

constexpr float Infinity = std::numeric_limits<float>::infinity();

// Blanks before the number are skipped but a tab is not, and an E counts only with digits after
// it, so "2E" gives 2. "0." with 400 zeros and then "1E420" is 1E-401 times 1E420, which is 1E19:
// the range can be judged only after digits and exponent are combined. The twenty-digit exponents
// do not fit 64 bits, so they must not wrap around.
INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(
        ParseCase{"5", 5.0f}, ParseCase{"8", 8.0f}, ParseCase{"0", 0.0f}, ParseCase{"9", 9.0f},
        ParseCase{"   7", 7.0f}, ParseCase{"a", 0.0f}, ParseCase{"", 0.0f}, ParseCase{" ", 0.0f},
        ParseCase{std::string("\0;", 2), 0.0f}, ParseCase{"\r", 0.0f}, ParseCase{"\t5", 0.0f},
        ParseCase{"3.5x", 3.5f}, ParseCase{"-2", -2.0f}, ParseCase{"+5", 5.0f},
        ParseCase{"+.5E1", 5.0f}, ParseCase{"-.5", -0.5f}, ParseCase{"5.", 5.0f},
        ParseCase{".", 0.0f}, ParseCase{"- 5", 0.0f}, ParseCase{"+-5", 0.0f},
        ParseCase{"-0", -0.0f}, ParseCase{"  -0.0", -0.0f}, ParseCase{"E5", 0.0f},
        ParseCase{"1E20", 1e20f}, ParseCase{"2E", 2.0f}, ParseCase{"12e+", 12.0f},
        ParseCase{" 1E18", 1e18f}, ParseCase{"1e5x", 1e5f}, ParseCase{"12abc", 12.0f},
        // Whatever the locale: a comma is no decimal point, and only ASCII digits count.
        ParseCase{"1,5", 1.0f}, ParseCase{"\xd9\xa3", 0.0f}, ParseCase{"0x10", 0.0f},
        ParseCase{"inf", 0.0f}, ParseCase{"nan", 0.0f},
        // Rounded to the nearest float, a tie to the even one.
        ParseCase{"1.000000059604644775390625", 1.0f},
        ParseCase{"1.0000000596046447753906250001", 1.00000012f},
        ParseCase{"3.4028235E38", 3.4028235e38f}, ParseCase{"1E-40", 1e-40f},
        ParseCase{"0." + std::string(400, '0') + "1E420", 1e19f},
        // Beyond the range of a float: an infinity, or zero, of the number's sign.
        ParseCase{"3.4028236E38", Infinity}, ParseCase{"1E50", Infinity},
        ParseCase{"-1E50", -Infinity}, ParseCase{"1E-50", 0.0f}, ParseCase{"-1E-50", -0.0f},
        ParseCase{"1" + std::string(400, '0'), Infinity},
        ParseCase{"-0." + std::string(400, '0') + "1", -0.0f},
        ParseCase{"1E99999999999999999999", Infinity}, ParseCase{"-1E-99999999999999999999", -0.0f},
        ParseCase{"0E99999999999999999999", 0.0f}));

}  // namespace
}  // namespace zeltivor
