#include "platform/picture/picture_colours.h"

#include <gtest/gtest.h>

#include <vector>

namespace zeltivor {
namespace {

TEST(PictureColours, EveryIndexTakesItsPaletteColourAndPitchIsKept) {
  Picture picture{};
  for (int x = 0; x < 4; ++x) picture[x] = static_cast<std::uint8_t>(x);
  picture[ScreenWidth * ScreenHeight - 1] = 3;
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

TEST(PictureColours, EnlargedEachPixelIsABlockOfItsColour) {
  Picture picture{};
  picture[0] = 1;
  picture[1] = 2;
  picture[ScreenWidth] = 3;
  picture[ScreenWidth * ScreenHeight - 1] = 3;
  constexpr Size Scale{3, 2};
  constexpr int Pitch = ScreenWidth * Scale.width + 5;
  std::vector<std::uint32_t> pixels(static_cast<std::size_t>(Pitch) * ScreenHeight * Scale.height,
                                    0x12345678);

  paintPicture(picture, 0, pixels, Pitch, Scale);
  const auto at = [&](int x, int y) { return pixels[static_cast<std::size_t>(y) * Pitch + x]; };
  for (int y = 0; y < 2; ++y) {
    for (int x = 0; x < 3; ++x) {
      EXPECT_EQ(at(x, y), 0xFF00AA00u);
      EXPECT_EQ(at(x + 3, y), 0xFFAA0000u);
      EXPECT_EQ(at(x, y + 2), 0xFFAA5500u);
    }
  }
  EXPECT_EQ(at(6, 0), 0xFF000000u);
  EXPECT_EQ(at(3, 2), 0xFF000000u);
  EXPECT_EQ(at(ScreenWidth * 3 - 1, ScreenHeight * 2 - 1), 0xFFAA5500u);
  EXPECT_EQ(at(ScreenWidth * 3, 0), 0x12345678u) << "the padding of a row is left alone";
}

}  // namespace
}  // namespace zeltivor
