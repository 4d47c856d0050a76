#pragma once

#include <array>
#include <string_view>

#include "services/machine.h"

namespace zeltivor {

inline constexpr int TitleTextLength = 63;
extern const std::array<std::string_view, 4> TitlePageTexts;

// The four title pages in turn, each ended by a key while the palettes flicker. letterIndex is
// the program's count of grid positions handled on the current page.
void showTitlePages(Machine& machine, int& letterIndex);
void showTitlePage(Machine& machine, std::string_view pageText, int& letterIndex);

}  // namespace zeltivor
