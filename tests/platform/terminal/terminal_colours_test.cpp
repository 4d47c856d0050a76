#include "platform/terminal/terminal_colours.h"

#include <gtest/gtest.h>

#include <string_view>

namespace zeltivor {
namespace {

TEST(ColourDepthTest, OnlyAnAnnouncedTrueColourTerminalGetsTwentyFourBits) {
  const std::pair<std::string_view, ColourDepth> cases[] = {
      {"truecolor", ColourDepth::TrueColour}, {"24bit", ColourDepth::TrueColour},
      {"", ColourDepth::Indexed256},          {"yes", ColourDepth::Indexed256},
      {"256color", ColourDepth::Indexed256},
  };
  for (const auto& [value, depth] : cases) {
    EXPECT_EQ(colourDepthFromColorTerm(value), depth) << "COLORTERM=" << value;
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

}  // namespace
}  // namespace zeltivor
