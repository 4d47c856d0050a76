#pragma once

#include <cstdint>
#include <span>

#include "platform/picture/picture_layout.h"
#include "services/screen.h"

namespace zeltivor {

// Writes the picture as 32-bit ARGB pixels in the colours of the palette, row by row, each row
// `pitch` pixels from the one before; with a scale, each picture pixel as a block of that many
// pixels across and down.
void paintPicture(const Picture& picture, int palette, std::span<std::uint32_t> pixels, int pitch,
                  Size scale = {1, 1});

}  // namespace zeltivor
