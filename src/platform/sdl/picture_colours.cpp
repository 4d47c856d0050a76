/*
 * Turns a picture of palette indices into opaque ARGB pixels, working out the four colours once
 * per call so that the loop over the pixels needs only a table lookup.
 */
#include "platform/sdl/picture_colours.h"

#include <array>

#include "services/palette.h"

namespace zeltivor::sdl {

void paintPicture(const Picture& picture, int palette, std::span<std::uint32_t> pixels, int pitch) {
  std::array<std::uint32_t, 4> argb{};
  for (std::size_t index = 0; index < argb.size(); ++index) {
    const Rgb& colour = PaletteColours[palette & 1][index];
    argb[index] = 0xFF000000u | std::uint32_t{colour.red} << 16 | std::uint32_t{colour.green} << 8 |
                  colour.blue;
  }
  for (int y = 0; y < ScreenHeight; ++y) {
    const std::uint8_t* from = picture.data() + y * ScreenWidth;
    std::uint32_t* to = pixels.data() + static_cast<std::ptrdiff_t>(y) * pitch;
    // Only the low two bits choose the colour: a byte of 6 gives colour 2.
    for (int x = 0; x < ScreenWidth; ++x) to[x] = argb[from[x] & 3];
  }
}

}  // namespace zeltivor::sdl
