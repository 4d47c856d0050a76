#include "services/numbers.h"

#include <gtest/gtest.h>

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

INSTANTIATE_TEST_SUITE_P(Cases, RoundToIntTest,
                         ::testing::Values(RoundCase{0.5, 1}, RoundCase{-0.5, -1},
                                           RoundCase{11.5, 12}, RoundCase{34.5, 35},
                                           RoundCase{-2.5, -3}, RoundCase{41.6, 42},
                                           RoundCase{2.4, 2}, RoundCase{-2.4, -2},
                                           RoundCase{0.0, 0}, RoundCase{32767.0, 32767},
                                           RoundCase{-32768.0, -32768}));

struct ParseCase {
  std::string text;
  float expected;
};

class ParseNumberTest : public ::testing::TestWithParam<ParseCase> {};

TEST_P(ParseNumberTest, TakesTheNumberAtTheStartOfTheText) {
  EXPECT_EQ(parseNumber(GetParam().text), GetParam().expected) << "text: " << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ParseNumberTest,
    ::testing::Values(ParseCase{"5", 5.0f}, ParseCase{"8", 8.0f}, ParseCase{"0", 0.0f},
                      ParseCase{"9", 9.0f}, ParseCase{"   7", 7.0f}, ParseCase{"a", 0.0f},
                      ParseCase{"", 0.0f}, ParseCase{" ", 0.0f},
                      ParseCase{std::string("\0;", 2), 0.0f}, ParseCase{"\r", 0.0f},
                      ParseCase{"3.5x", 3.5f}, ParseCase{"-2", -2.0f}, ParseCase{".", 0.0f},
                      ParseCase{"E5", 0.0f}, ParseCase{"1E20", 1e20f}, ParseCase{"2E", 2.0f},
                      ParseCase{" 1E18", 1e18f}, ParseCase{"12abc", 12.0f}));

}  // namespace
}  // namespace zeltivor
