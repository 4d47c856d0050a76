#pragma once

#include <string_view>

#include "services/palette.h"

namespace zeltivor::terminal {

enum class ColourDepth { TrueColour, Indexed256, Basic8 };

// Terminals announce 24-bit colour through COLORTERM; otherwise the terminfo entry's colour
// count decides between 256 colours and the eight basic ones.
ColourDepth chooseColourDepth(std::string_view colorTerm, int terminfoColours);

// The nearest colour of the 6 x 6 x 6 cube and the grey ramp of a 256-colour terminal
// (16 to 255; the first 16 are left out because terminals let users redefine them).
int nearestIndexedColour(Rgb colour);

// The nearest of the eight basic colours (0 to 7), taken as the PC's low-intensity colours:
// every colour of the game's palettes is one of them.
int nearestBasicColour(Rgb colour);

}  // namespace zeltivor::terminal
