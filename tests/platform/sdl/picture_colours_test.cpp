/*
 * Paints one picture with palette 0 and then palette 1 into a single buffer, and checks the first
 * four pixels and the last one of the screen.
 */
#include "platform/sdl/picture_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeltivor::sdl {
namespace {

TEST(PictureColours, EveryIndexTakesItsPaletteColourAndPitchIsKept) {
  Picture picture{};
  for (int x = 0; x < 4; ++x) picture[x] = static_cast<std::uint8_t>(x);
  picture[ScreenWidth * ScreenHeight - 1] = 3;
  // Seven more than a row's width, so a painter that took rows to be ScreenWidth apart would miss
  // the last pixel, looked for at (ScreenHeight - 1) * Pitch + ScreenWidth - 1.
  constexpr int Pitch = ScreenWidth + 7;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Pitch) * ScreenHeight, 0x12345678);

  paintPicture(picture, 0, pixels, Pitch);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[1], 0xFF00AA00u);
  EXPECT_EQ(pixels[2], 0xFFAA0000u);
  EXPECT_EQ(pixels[3], 0xFFAA5500u);
  EXPECT_EQ(pixels[(ScreenHeight - 1) * Pitch + ScreenWidth - 1], 0xFFAA5500u);
  EXPECT_EQ(pixels[ScreenWidth], 0x12345678u) << "the padding of a row is left alone";

  paintPicture(picture, 1, pixels, Pitch);
  EXPECT_EQ(pixels[0], 0xFF000000u);
  EXPECT_EQ(pixels[1], 0xFF00AAAAu);
  EXPECT_EQ(pixels[2], 0xFFAA00AAu);
  EXPECT_EQ(pixels[3], 0xFFAAAAAAu);
  EXPECT_EQ(pixels[(ScreenHeight - 1) * Pitch + ScreenWidth - 1], 0xFFAAAAAAu);
}

}  // namespace
}  // namespace zeltivor::sdl
