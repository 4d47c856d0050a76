#pragma once

#include <array>
#include <functional>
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

// Told of every point where a title page waits for a key with none typed: as the wait begins
// (waitBegun false) and at each poll of the flicker after it.
using TitleWaitNoter = std::function<void(int page, bool waitBegun)>;

// Where the title pages begin: with the first page drawn anew, or at a page already drawn whose
// wait is about to begin or has begun.
struct TitleStart {
  int page = 0;
  bool drawn = false;
  bool waitBegun = false;
};

// The four title pages in turn from `start`, each ended by a key while the palettes flicker.
// letterIndex is the program's count of grid positions handled on the current page.
Task<> showTitlePages(Machine& machine, int& letterIndex, const TitleWaitNoter& noteWait,
                      TitleStart start = {});

// One title page (0 to 3) drawn and ended by a key.
Task<> showTitlePage(Machine& machine, int page, int& letterIndex, const TitleWaitNoter& noteWait);

// A title page's letters in the holes and its prompt on the status line.
void drawTitlePage(Screen& screen, std::string_view pageText, int& letterIndex);

// The letters of the title page on the screen, read back from the holes row by row, with every
// run of blanks made one: the page's words for a reader who cannot see them.
std::string titlePageWords(const Screen& screen);

}  // namespace zeltivor
