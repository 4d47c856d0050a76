#pragma once

#include <cstdint>
#include <span>

#include "services/screen.h"

namespace zeltivor::sdl {

// Writes the picture as 32-bit ARGB pixels in the colours of the palette, row by row, each row
// `pitch` pixels from the one before.
void paintPicture(const Picture& picture, int palette, std::span<std::uint32_t> pixels, int pitch);

}  // namespace zeltivor::sdl
