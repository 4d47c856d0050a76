#include "platform/picture/picture_colours.h"

#include <algorithm>
#include <array>

#include "services/palette.h"

namespace zeltivor {

void paintPicture(const Picture& picture, int palette, std::span<std::uint32_t> pixels, int pitch,
                  Size scale) {
  std::array<std::uint32_t, 4> argb{};
  for (std::size_t index = 0; index < argb.size(); ++index) {
    const Rgb& colour = PaletteColours[palette & 1][index];
    argb[index] = 0xFF000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                  colour.blue;
  }
  const auto rowStart = [&](int row) {
    return pixels.data() + static_cast<std::ptrdiff_t>(row) * pitch;
  };
  const std::size_t rowWidth = static_cast<std::size_t>(ScreenWidth) * scale.width;
  for (int y = 0; y < ScreenHeight; ++y) {
    const std::uint8_t* from = picture.data() + y * ScreenWidth;
    std::uint32_t* to = rowStart(y * scale.height);
    for (int x = 0; x < ScreenWidth; ++x) {
      std::fill_n(to + static_cast<std::ptrdiff_t>(x) * scale.width, scale.width,
                  argb[from[x] & 3]);
    }
    // The other rows of the block are copies of the first.
    for (int repeat = 1; repeat < scale.height; ++repeat) {
      std::copy_n(to, rowWidth, rowStart(y * scale.height + repeat));
    }
  }
}

}  // namespace zeltivor
