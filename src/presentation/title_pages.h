#pragma once

#include <array>
#include <string>
#include <string_view>

#include "services/machine.h"

namespace zeltivor {

inline constexpr int TitleTextLength = 63;
inline constexpr std::array<std::string_view, 4> TitlePageTexts{
    "ZELTIVOR         A GAME OF SKILL   BY             DORV  KESTLIM",
    "IN  THIS  GAME  YOU  ARE TRYING TO  JOIN  FOUR  CHECKERS       ",
    "TO  MAKE   A    STRAIGHT  LINE                                 ",
    "                                                               ",
};

// The four title pages in turn, each ended by a key while the palettes flicker. letterIndex is
// the program's count of grid positions handled on the current page.
Task<> showTitlePages(Machine& machine, int& letterIndex);
Task<> showTitlePage(Machine& machine, std::string_view pageText, int& letterIndex);

// The letters of the title page on the screen, read back from the holes row by row, with every
// run of blanks made one: the page's words for a reader who cannot see them.
std::string titlePageWords(const Screen& screen);

}  // namespace zeltivor
