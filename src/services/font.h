#pragma once

#include <array>
#include <cstdint>

namespace zeltivor {

// An 8 x 8 character: one byte a row from the top, the most significant bit the leftmost pixel.
using Glyph = std::array<std::uint8_t, 8>;

// Our own drawing of each printable ASCII character (32 to 126); any other character is blank.
const Glyph& glyphFor(char character);

}  // namespace zeltivor
