#include "platform/terminal/terminal_colours.h"

#include <array>
#include <limits>

namespace zeltivor {

namespace {

constexpr std::array<int, 6> CubeLevels{0, 95, 135, 175, 215, 255};
constexpr int CubeStart = 16;
constexpr int GreyStart = 232;
constexpr int GreyCount = 24;

Rgb indexedColour(int index) {
  if (index >= GreyStart) {
    const auto level = static_cast<std::uint8_t>(8 + 10 * (index - GreyStart));
    return {level, level, level};
  }
  const int cube = index - CubeStart;
  return {static_cast<std::uint8_t>(CubeLevels[cube / 36]),
          static_cast<std::uint8_t>(CubeLevels[cube / 6 % 6]),
          static_cast<std::uint8_t>(CubeLevels[cube % 6])};
}

int squaredDistance(Rgb a, Rgb b) {
  const int red = a.red - b.red;
  const int green = a.green - b.green;
  const int blue = a.blue - b.blue;
  return red * red + green * green + blue * blue;
}

}  // namespace

ColourDepth colourDepthFromColorTerm(std::string_view colorTerm) {
  return colorTerm == "truecolor" || colorTerm == "24bit" ? ColourDepth::TrueColour
                                                          : ColourDepth::Indexed256;
}

int nearestIndexedColour(Rgb colour) {
  int nearest = CubeStart;
  int nearestDistance = std::numeric_limits<int>::max();
  for (int index = CubeStart; index < GreyStart + GreyCount; ++index) {
    const int distance = squaredDistance(colour, indexedColour(index));
    if (distance < nearestDistance) {
      nearest = index;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace zeltivor
