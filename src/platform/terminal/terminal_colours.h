#pragma once

#include <string_view>

#include "services/palette.h"

namespace zeltivor {

enum class ColourDepth { TrueColour, Indexed256 };

// Terminals announce 24-bit colour through COLORTERM; everything else gets 256 colours.
ColourDepth colourDepthFromColorTerm(std::string_view colorTerm);

// The nearest colour of the 6 x 6 x 6 cube and the grey ramp of a 256-colour terminal
// (16 to 255; the first 16 are left out because terminals let users redefine them).
int nearestIndexedColour(Rgb colour);

}  // namespace zeltivor
