#include "presentation/title_pages.h"

#include "services/timeline.h"

namespace zeltivor {

namespace {

constexpr bool allTitlesHaveTheirLength() {
  for (const std::string_view text : TitlePageTexts) {
    if (text.size() != TitleTextLength) return false;
  }
  return true;
}
static_assert(allTitlesHaveTheirLength());

// The title grid: text positions inside the holes, row by row from the top.
constexpr int FirstGridRow = 2;
constexpr int LastGridRow = 23;
constexpr int GridRowStep = 3;
constexpr int FirstGridColumn = 6;
constexpr int LastGridColumn = 34;
constexpr int GridColumnStep = 4;

// The game's palette stands and the other one flashes: long enough to be shown for one or two
// display refreshes, and one flash every 360 ms stays under three a second, the usual limit
// for photosensitive viewers.
constexpr Cycles OtherPaletteShown = cyclesFromMilliseconds(25);
constexpr Cycles GamePaletteShown = cyclesFromMilliseconds(335);

std::string_view characterAt(std::string_view text, int position) {
  return position <= static_cast<int>(text.size()) ? text.substr(position - 1, 1)
                                                   : std::string_view{};
}

void writePage(Screen& screen, std::string_view pageText, int& letterIndex) {
  for (int row = FirstGridRow; row <= LastGridRow; row += GridRowStep) {
    for (int column = FirstGridColumn; column <= LastGridColumn; column += GridColumnStep) {
      screen.moveCursor(row, column);
      screen.printText(characterAt(pageText, letterIndex + 1));
      ++letterIndex;
    }
  }
}

// The wait of a drawn page: it ends with a key; till then the palettes flicker.
Task<> titlePageWait(Machine& machine, int page, int& letterIndex, const TitleWaitNoter& noteWait,
                     bool waitBegun) {
  Screen& screen = machine.screen();
  if (!waitBegun) {
    noteWait(page, false);
    machine.beginKeyWait();
  }
  for (;;) {
    const Key key = co_await machine.pollKey();
    if (!key.empty()) {
      letterIndex = 0;
      co_return;
    }
    screen.selectPalette(1);
    co_await machine.pauseUnlessKey(OtherPaletteShown);
    screen.selectPalette(0);
    co_await machine.pauseUnlessKey(GamePaletteShown);
    noteWait(page, true);
  }
}

}  // namespace

void drawTitlePage(Screen& screen, std::string_view pageText, int& letterIndex) {
  writePage(screen, pageText, letterIndex);
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 9);
  screen.printText("HIT ANY KEY TO CONTINUE");
}

Task<> showTitlePage(Machine& machine, int page, int& letterIndex, const TitleWaitNoter& noteWait) {
  drawTitlePage(machine.screen(), TitlePageTexts[page], letterIndex);
  co_await titlePageWait(machine, page, letterIndex, noteWait, false);
}

std::string titlePageWords(const Screen& screen) {
  std::string words;
  bool blankBefore = false;
  for (int row = FirstGridRow; row <= LastGridRow; row += GridRowStep) {
    for (int column = FirstGridColumn; column <= LastGridColumn; column += GridColumnStep) {
      const char letter = screen.characterAt(row, column);
      const bool blank = letter == ' ' || letter == '\0';
      if (!blank && blankBefore && !words.empty()) words.push_back(' ');
      if (!blank) words.push_back(letter);
      blankBefore = blank;
    }
  }
  return words;
}

Task<> showTitlePages(Machine& machine, int& letterIndex, const TitleWaitNoter& noteWait,
                      TitleStart start) {
  for (int page = start.page; page < static_cast<int>(TitlePageTexts.size()); ++page) {
    if (page == start.page && start.drawn) {
      co_await titlePageWait(machine, page, letterIndex, noteWait, start.waitBegun);
    } else {
      co_await showTitlePage(machine, page, letterIndex, noteWait);
    }
  }
}

}  // namespace zeltivor
