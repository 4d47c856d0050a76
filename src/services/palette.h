#pragma once

#include <array>
#include <cstdint>

namespace zeltivor {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// The low-intensity colours of the two four-colour palettes, indexed [palette][colour index].
inline constexpr std::array<std::array<Rgb, 4>, 2> PaletteColours{{
    {{{0x00, 0x00, 0x00}, {0x00, 0xAA, 0x00}, {0xAA, 0x00, 0x00}, {0xAA, 0x55, 0x00}}},
    {{{0x00, 0x00, 0x00}, {0x00, 0xAA, 0xAA}, {0xAA, 0x00, 0xAA}, {0xAA, 0xAA, 0xAA}}},
}};

}  // namespace zeltivor
