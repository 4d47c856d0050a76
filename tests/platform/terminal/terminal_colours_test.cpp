#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zeltivor::terminal {
namespace {

struct DepthCase {
  std::string_view colorTerm;
  int terminfoColours;
  ColourDepth expected;
};

TEST(ColourDepthTest, AnAnnouncedTrueColourTerminalGetsTwentyFourBitsElseTerminfoDecides) {
  const DepthCase cases[] = {
      {"truecolor", 8, ColourDepth::TrueColour},
      {"24bit", 256, ColourDepth::TrueColour},
      {"", 256, ColourDepth::Indexed256},
      {"yes", 256, ColourDepth::Indexed256},
      {"256color", 16777216, ColourDepth::Indexed256},
      {"", 8, ColourDepth::Basic8},
      {"", 16, ColourDepth::Basic8},
      {"", -1, ColourDepth::Basic8},
  };
  for (const DepthCase& c : cases) {
    EXPECT_EQ(chooseColourDepth(c.colorTerm, c.terminfoColours), c.expected)
        << "COLORTERM=" << c.colorTerm << ", colors#" << c.terminfoColours;
  }
}

TEST(NearestIndexedColourTest, EveryGameColourHasItsNearestOfTheCubeOrGreyRamp) {
  const std::pair<Rgb, int> cases[] = {
      {{0x00, 0x00, 0x00}, 16},  {{0x00, 0xAA, 0x00}, 34},  {{0xAA, 0x00, 0x00}, 124},
      {{0xAA, 0x55, 0x00}, 130}, {{0x00, 0xAA, 0xAA}, 37},  {{0xAA, 0x00, 0xAA}, 127},
      {{0xAA, 0xAA, 0xAA}, 248}, {{0xFF, 0xFF, 0xFF}, 231}, {{0x80, 0x80, 0x80}, 244},
  };
  for (const auto& [colour, index] : cases) {
    EXPECT_EQ(nearestIndexedColour(colour), index)
        << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue);
  }
}

TEST(NearestBasicColourTest, TheGameColoursAreTheLowIntensityBasicColours) {
  const std::pair<Rgb, int> cases[] = {
      {{0x00, 0x00, 0x00}, 0}, {{0x00, 0xAA, 0x00}, 2}, {{0xAA, 0x00, 0x00}, 1},
      {{0xAA, 0x55, 0x00}, 3}, {{0x00, 0xAA, 0xAA}, 6}, {{0xAA, 0x00, 0xAA}, 5},
      {{0xAA, 0xAA, 0xAA}, 7}, {{0xFF, 0xFF, 0xFF}, 7}, {{0x10, 0x10, 0xC0}, 4},
  };
  for (const auto& [colour, index] : cases) {
    EXPECT_EQ(nearestBasicColour(colour), index)
        << int(colour.red) << "," << int(colour.green) << "," << int(colour.blue);
  }
}

}  // namespace
}  // namespace zeltivor::terminal
