#include "platform/terminal/terminal_colours.h"

#include <array>
#include <limits>

namespace zeltivor::terminal {

namespace {

constexpr std::array<int, 6> CubeLevels{0, 95, 135, 175, 215, 255};
constexpr int CubeStart = 16;
constexpr int GreyStart = 232;
constexpr int GreyCount = 24;
constexpr std::array<Rgb, 8> BasicColours{{{0x00, 0x00, 0x00},
                                           {0xAA, 0x00, 0x00},
                                           {0x00, 0xAA, 0x00},
                                           {0xAA, 0x55, 0x00},
                                           {0x00, 0x00, 0xAA},
                                           {0xAA, 0x00, 0xAA},
                                           {0x00, 0xAA, 0xAA},
                                           {0xAA, 0xAA, 0xAA}}};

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

template <typename ColourOf>
int nearestOf(Rgb colour, int first, int end, ColourOf colourOf) {
  int nearest = first;
  int nearestDistance = std::numeric_limits<int>::max();
  for (int index = first; index < end; ++index) {
    const int distance = squaredDistance(colour, colourOf(index));
    if (distance < nearestDistance) {
      nearest = index;
      nearestDistance = distance;
    }
  }
  return nearest;
}

}  // namespace

ColourDepth chooseColourDepth(std::string_view colorTerm, int terminfoColours) {
  if (colorTerm == "truecolor" || colorTerm == "24bit") return ColourDepth::TrueColour;
  return terminfoColours >= 256 ? ColourDepth::Indexed256 : ColourDepth::Basic8;
}

int nearestIndexedColour(Rgb colour) {
  return nearestOf(colour, CubeStart, GreyStart + GreyCount, indexedColour);
}

int nearestBasicColour(Rgb colour) {
  return nearestOf(colour, 0, static_cast<int>(BasicColours.size()),
                   [](int index) { return BasicColours[index]; });
}

}  // namespace zeltivor::terminal
