#pragma once

#include <string_view>

namespace zeltivor {

// Nearest whole number, halves away from zero (11.5 gives 12, -2.5 gives -3).
int roundToInt(double number);

// The decimal number at the start of the text, leading blanks skipped; 0 when there is none.
float parseNumber(std::string_view text);

}  // namespace zeltivor
