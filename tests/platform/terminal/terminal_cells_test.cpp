#include "platform/terminal/terminal_cells.h"

#include <gtest/gtest.h>

#include <optional>

#include "presentation/board_picture.h"
#include "services/image_store.h"

namespace zeltivor::terminal {
namespace {

constexpr Rgb Black{0x00, 0x00, 0x00};
constexpr Rgb Green{0x00, 0xAA, 0x00};
constexpr Rgb Red{0xAA, 0x00, 0x00};
constexpr Rgb Brown{0xAA, 0x55, 0x00};
constexpr Rgb Cyan{0x00, 0xAA, 0xAA};

const TerminalCell BlackCell{Black, Black, 0, {}};

Screen blankGraphicsScreen(int palette = 0) {
  Screen screen;
  screen.enterGraphicsMode();
  screen.selectPalette(palette);
  return screen;
}

// Sets pixels of a black screen through the screen's own operations.
void putPixel(Screen& screen, int x, int y, int colour) {
  ImageStore dot;
  dot.resize(1, 1);
  dot.setPixel(0, 0, static_cast<std::uint8_t>(colour));
  screen.xorImage(x, y, dot);
}

CellGrid renderAt80x25(const Screen& screen) {
  return renderCells(screen, 80, 25, *PictureInTerminal::fit(80, 25));
}

int cellsDifferentFrom(const CellGrid& grid, const TerminalCell& cell) {
  int count = 0;
  for (int row = 0; row < grid.rows(); ++row) {
    for (int column = 0; column < grid.columns(); ++column) count += grid.at(column, row) != cell;
  }
  return count;
}

struct LayoutCase {
  int columns;
  int rows;
  std::optional<PictureInTerminal> expected;
};

TEST(PictureInTerminalTest, TakesTheLargestScaleThatFitsAndCentresThePicture) {
  const LayoutCase cases[] = {
      {79, 25, std::nullopt},
      {80, 24, std::nullopt},
      {0, 0, std::nullopt},
      {80, 25, PictureInTerminal{1, 0, 0}},
      {101, 30, PictureInTerminal{1, 10, 2}},
      {159, 100, PictureInTerminal{1, 39, 37}},
      {160, 50, PictureInTerminal{2, 0, 0}},
      {200, 61, PictureInTerminal{2, 20, 5}},
      {320, 100, PictureInTerminal{4, 0, 0}},
  };
  for (const LayoutCase& c : cases) {
    const auto layout = PictureInTerminal::fit(c.columns, c.rows);
    SCOPED_TRACE(std::to_string(c.columns) + " x " + std::to_string(c.rows));
    ASSERT_EQ(layout.has_value(), c.expected.has_value());
    if (!layout) continue;
    EXPECT_EQ(layout->scale, c.expected->scale);
    EXPECT_EQ(layout->left, c.expected->left);
    EXPECT_EQ(layout->top, c.expected->top);
  }
}

TEST(RenderCellsTest, ABlankPictureIsBlackEverywhere) {
  const CellGrid grid = renderAt80x25(blankGraphicsScreen());
  EXPECT_EQ(grid.columns(), 80);
  EXPECT_EQ(grid.rows(), 25);
  EXPECT_EQ(cellsDifferentFrom(grid, BlackCell), 0);
}

TEST(RenderCellsTest, TextModeShowsNothing) {
  Screen screen = blankGraphicsScreen();
  putPixel(screen, 100, 100, 1);
  screen.leaveGraphicsMode();
  EXPECT_EQ(cellsDifferentFrom(renderAt80x25(screen), BlackCell), 0);
}

TEST(RenderCellsTest, EachHalfCellStandsForFourByFourPixels) {
  Screen screen = blankGraphicsScreen();
  // Two pixels in the block x 8..11, y 12..15: cell column 2, row 1, lower half.
  putPixel(screen, 8, 12, 2);
  putPixel(screen, 11, 15, 2);
  const CellGrid grid = renderAt80x25(screen);
  EXPECT_EQ(grid.at(2, 1), (TerminalCell{Black, Red, 0, {}}));
  EXPECT_EQ(cellsDifferentFrom(grid, BlackCell), 1);
}

TEST(RenderCellsTest, AThinLineShowsAgainstMoreBackground) {
  Screen screen = blankGraphicsScreen();
  for (int x = 0; x < 4; ++x) putPixel(screen, x, 1, 1);  // one row of the upper block
  EXPECT_EQ(renderAt80x25(screen).at(0, 0).upper, Green);
}

TEST(RenderCellsTest, TheMostFrequentColourOtherThanBackgroundWins) {
  Screen screen = blankGraphicsScreen();
  putPixel(screen, 0, 0, 1);
  putPixel(screen, 1, 0, 1);
  putPixel(screen, 0, 1, 3);
  putPixel(screen, 1, 1, 3);
  putPixel(screen, 2, 1, 3);
  EXPECT_EQ(renderAt80x25(screen).at(0, 0).upper, Brown);
}

TEST(RenderCellsTest, ASingleStrayPixelInALargeBlockDoesNotColourIt) {
  Screen screen = blankGraphicsScreen();
  putPixel(screen, 2, 2, 1);
  EXPECT_EQ(renderAt80x25(screen).at(0, 0), BlackCell);
}

TEST(RenderCellsTest, ColoursFollowThePaletteInForce) {
  Screen screen = blankGraphicsScreen(1);
  putPixel(screen, 0, 0, 1);
  putPixel(screen, 1, 0, 1);
  EXPECT_EQ(renderAt80x25(screen).at(0, 0).upper, Cyan);
}

TEST(RenderCellsTest, TextIsShownAsCharactersInTheTextColour) {
  Screen screen = blankGraphicsScreen();
  screen.moveCursor(25, 6);
  screen.printText("HI 5");
  const CellGrid grid = renderAt80x25(screen);
  // Text column c starts at terminal column 2 (c - 1); its second cell is background.
  EXPECT_EQ(grid.at(10, 24), (TerminalCell{Black, Black, 'H', Brown}));
  EXPECT_EQ(grid.at(11, 24), BlackCell);
  EXPECT_EQ(grid.at(12, 24), (TerminalCell{Black, Black, 'I', Brown}));
  EXPECT_EQ(grid.at(14, 24), BlackCell);  // a written blank is background, not a character
  EXPECT_EQ(grid.at(16, 24), (TerminalCell{Black, Black, '5', Brown}));
  EXPECT_EQ(cellsDifferentFrom(grid, BlackCell), 3);
}

TEST(RenderCellsTest, TextTakesTheTextColourOfTheOtherPalette) {
  Screen screen = blankGraphicsScreen(1);
  screen.moveCursor(1, 1);
  screen.printText("Z");
  EXPECT_EQ(renderAt80x25(screen).at(0, 0).ink, (Rgb{0xAA, 0xAA, 0xAA}));
}

TEST(RenderCellsTest, ALargerTerminalShowsFinerCellsAroundTheCentredPicture) {
  Screen screen = blankGraphicsScreen();
  putPixel(screen, 3, 1, 1);  // scale 2: cells of 2 x 4 pixels, halves of 2 x 2; one pixel shows
  screen.moveCursor(2, 3);
  screen.printText("Q");
  const auto layout = *PictureInTerminal::fit(170, 52);  // scale 2, 5 columns and 1 row of border
  const CellGrid grid = renderCells(screen, 170, 52, layout);
  EXPECT_EQ(grid.at(5 + 1, 1 + 0), (TerminalCell{Green, Black, 0, {}}));
  // Text cell (2, 3) covers columns 8..11 and rows 2..3 of the picture; its character sits
  // in the second column of its top row.
  EXPECT_EQ(grid.at(5 + 9, 1 + 2), (TerminalCell{Black, Black, 'Q', Brown}));
  EXPECT_EQ(cellsDifferentFrom(grid, BlackCell), 2);
}

// The colour of the half cell that shows the pixel (x, y) at 80 x 25.
Rgb halfShowing(const CellGrid& grid, int x, int y) {
  const TerminalCell& cell = grid.at(x / 4, y / 8);
  return y % 8 < 4 ? cell.upper : cell.lower;
}

TEST(RenderCellsTest, EveryRingOfTheBoardShowsAroundItsEmptyHole) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  screen.selectPalette(2);
  const CellGrid grid = renderAt80x25(screen);
  for (int column = 1; column <= 8; ++column) {
    for (int row = 1; row <= 8; ++row) {
      SCOPED_TRACE("hole " + std::to_string(column) + ", " + std::to_string(row));
      const int x = holeCentreX(column);
      const int y = holeCentreY(row);
      EXPECT_EQ(halfShowing(grid, x, y), Black) << "inside";
      EXPECT_EQ(halfShowing(grid, x - 16, y), Green) << "left of the ring";
      EXPECT_EQ(halfShowing(grid, x + 16, y), Green) << "right of the ring";
      EXPECT_EQ(halfShowing(grid, x, y - 11), Green) << "top of the ring";
      EXPECT_EQ(halfShowing(grid, x, y + 11), Green) << "bottom of the ring";
    }
  }
  EXPECT_EQ(grid.at(10, 24).text, '1');
  EXPECT_EQ(grid.at(66, 24).text, '8');
}

TEST(RenderCellsTest, ACheckerAtRestFillsItsHoleAndNoOther) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  screen.selectPalette(2);
  // Where the drop leaves checkers in column 4, row 1, and column 5, row 2.
  screen.xorImage(20 + 32 * 3, 23 * 7 + 1, images.humanChecker);
  screen.xorImage(20 + 32 * 4, 23 * 6 + 1, images.computerChecker);
  const CellGrid grid = renderAt80x25(screen);
  for (const int dx : {-8, 0, 8}) {
    EXPECT_EQ(halfShowing(grid, holeCentreX(4) + dx, holeCentreY(1)), Brown) << dx;
    EXPECT_EQ(halfShowing(grid, holeCentreX(5) + dx, holeCentreY(2)), Red) << dx;
  }
  for (const auto& [column, row] : {std::pair{3, 1}, {5, 1}, {4, 2}, {5, 3}, {6, 2}}) {
    EXPECT_EQ(halfShowing(grid, holeCentreX(column), holeCentreY(row)), Black)
        << "hole " << column << ", " << row;
  }
}

// The half blocks of an 80 x 25 terminal stand for 4 x 4 pixels, and a checker rests at a
// different height in each row: the mark must still leave a whole black block in every row.
TEST(RenderCellsTest, AMarkedCheckerShowsItsHoleAtEveryRestingRow) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  screen.selectPalette(2);
  ImageStore marked = images.computerChecker;
  markChecker(marked);
  const int column = 5;
  const auto blackHalvesInside = [&](int row) {
    const CellGrid grid = renderAt80x25(screen);
    int black = 0;
    for (int dy = -4; dy <= 4; dy += 4) {
      for (int dx = -4; dx <= 4; dx += 4) {
        black += halfShowing(grid, holeCentreX(column) + dx, holeCentreY(row) + dy) == Black;
      }
    }
    return black;
  };
  for (int row = 1; row <= 8; ++row) {
    SCOPED_TRACE("row " + std::to_string(row));
    const int x = holeCentreX(column) - 22;
    const int y = holeCentreY(row) - 11;
    screen.xorImage(x, y, images.computerChecker);
    EXPECT_EQ(blackHalvesInside(row), 0) << "unmarked";
    screen.xorImage(x, y, images.computerChecker);
    screen.xorImage(x, y, marked);
    EXPECT_GE(blackHalvesInside(row), 1) << "marked";
    EXPECT_EQ(halfShowing(renderAt80x25(screen), holeCentreX(column) - 12, holeCentreY(row)), Red)
        << "the fill beside the hole";
    screen.xorImage(x, y, marked);
  }
}

}  // namespace
}  // namespace zeltivor::terminal
