/*
 * Draws on an in-memory Screen and reads the outcome back: pixels, text rows, cursor, mode,
 * palette and revision count. The helpers turn a picture into sets of points, so that ring shapes,
 * fills and overlaps can be checked with set operations. Captured or hand-built images go through
 * ImageStore and are combined with the picture by exclusive or. The drawing and text tests begin
 * with enterGraphicsMode, which gives a blank picture and turns off the function-key line that
 * would block row 25. Debug builds add checks that out-of-range calls stop.
 */
#include "services/screen.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <iterator>
#include <ostream>
#include <set>
#include <utility>
#include <vector>

#include "services/font.h"

namespace zeltivor {
namespace {

using Point = std::pair<int, int>;

Screen graphicsScreen() {
  Screen screen;
  screen.enterGraphicsMode();
  return screen;
}

// Reads the whole picture, so a stray pixel far from the drawing shows up too. Points are kept as
// x, y and sorted by x first.
std::set<Point> pixelsOfColour(const Screen& screen, int colour) {
  std::set<Point> points;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (screen.pixel(x, y) == colour) points.insert({x, y});
    }
  }
  return points;
}

// A fresh screen for each ring makes colour 1 mean this ring and nothing else. The points stay in
// screen coordinates, so rings of two centres can be intersected.
std::set<Point> ringAt(int centreX, int centreY) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(centreX, centreY, 16, 1, 0.0f, 0.7f);
  return pixelsOfColour(screen, 1);
}

// Shifts the points so that the centre becomes 0, 0, which makes rings drawn at different centres
// comparable.
std::set<Point> offsetsFrom(const std::set<Point>& points, int centreX, int centreY) {
  std::set<Point> offsets;
  for (const auto& [x, y] : points) offsets.insert({x - centreX, y - centreY});
  return offsets;
}

int neighbours8(const std::set<Point>& points, Point p) {
  int count = 0;
  for (int dy = -1; dy <= 1; ++dy) {
    for (int dx = -1; dx <= 1; ++dx) {
      // The point itself is left out, so the result runs from 0 to 8.
      if ((dx != 0 || dy != 0) && points.count({p.first + dx, p.second + dy})) ++count;
    }
  }
  return count;
}

TEST(DrawEllipseTest, RingOfRadiusSixteenSpansThirtyThreeByTwentyThree) {
  const std::set<Point> ring = offsetsFrom(ringAt(100, 100), 100, 100);
  int left = 0, right = 0, top = 0, bottom = 0;
  for (const auto& [dx, dy] : ring) {
    left = std::min(left, dx), right = std::max(right, dx);
    top = std::min(top, dy), bottom = std::max(bottom, dy);
  }
  // Radius 16 to either side and the centre column give 33. Vertically 16 * 0.7 = 11.2 becomes 11,
  // and 2 * 11 + 1 = 23.
  EXPECT_EQ(right - left + 1, 33);
  EXPECT_EQ(bottom - top + 1, 23);
  for (const Point& p : {Point{16, 0}, Point{-16, 0}, Point{0, 11}, Point{0, -11}}) {
    EXPECT_TRUE(ring.count(p)) << p.first << "," << p.second;
  }
}

TEST(DrawEllipseTest, RingIsSymmetricAboutBothAxes) {
  const std::set<Point> ring = offsetsFrom(ringAt(100, 100), 100, 100);
  for (const auto& [dx, dy] : ring) {
    EXPECT_TRUE(ring.count({-dx, dy}) && ring.count({dx, -dy})) << dx << "," << dy;
  }
}

TEST(DrawEllipseTest, SamePatternAtEveryCentre) {
  const std::set<Point> reference = offsetsFrom(ringAt(100, 100), 100, 100);
  // Each centre leaves at least 16 columns and 11 rows on all sides; nearer to an edge the ring
  // would lose points and differ.
  for (const Point& centre : {Point{42, 173}, Point{266, 12}, Point{32, 23}, Point{170, 81}}) {
    EXPECT_EQ(offsetsFrom(ringAt(centre.first, centre.second), centre.first, centre.second),
              reference);
  }
}

TEST(DrawEllipseTest, OutlineIsClosedAndEightConnected) {
  const std::set<Point> ring = ringAt(100, 100);
  // Two neighbours per point rule out loose ends, but two separate loops would pass too, hence the
  // search that follows.
  for (const Point& p : ring) EXPECT_GE(neighbours8(ring, p), 2) << p.first << "," << p.second;
  // One 8-connected piece.
  std::set<Point> reached{*ring.begin()};
  std::vector<Point> pending{*ring.begin()};
  while (!pending.empty()) {
    const Point p = pending.back();
    pending.pop_back();
    for (int dy = -1; dy <= 1; ++dy) {
      for (int dx = -1; dx <= 1; ++dx) {
        const Point q{p.first + dx, p.second + dy};
        // insert reports whether the point is new, so each one is queued at most once and the loop
        // ends.
        if (ring.count(q) && reached.insert(q).second) pending.push_back(q);
      }
    }
  }
  EXPECT_EQ(reached.size(), ring.size());
}

TEST(DrawEllipseTest, FillInsideTheRingDoesNotLeak) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(100, 100, 16, 1, 0.0f, 0.7f);
  screen.fillArea(100, 98, 2, 1);
  const std::set<Point> filled = pixelsOfColour(screen, 2);
  for (const auto& [x, y] : filled) {
    // Scaled by the half-axes 16 and 11, a point inside the ellipse gives a sum below 1, so a leak
    // through the ring would give a larger one.
    const double u = (x - 100) / 16.0, v = (y - 100) / 11.0;
    EXPECT_LT(u * u + v * v, 1.0) << x << "," << y;
  }
  // An ellipse of this size covers about pi * 16 * 11 = 553 pixels; the bound catches a fill that
  // stops early.
  EXPECT_GT(filled.size(), 400u);
  EXPECT_EQ(screen.pixel(100, 100), 2);
  EXPECT_EQ(screen.pixel(85, 100), 2);
}

TEST(DrawEllipseTest, NeighbouringHolesShareOnlyThePixelOnTheirCentreLine) {
  std::set<Point> shared;
  // The centres are 32 columns apart, so the rings meet at 42 + 16 = 74 - 16 = 58.
  const std::set<Point> left = ringAt(42, 173), right = ringAt(74, 173);
  std::set_intersection(left.begin(), left.end(), right.begin(), right.end(),
                        std::inserter(shared, shared.begin()));
  EXPECT_EQ(shared, (std::set<Point>{{58, 173}}));

  std::set<Point> rowsShared;
  // The centres are 23 rows apart: the upper ring ends at 150 + 11 = 161 and the lower begins at
  // 173 - 11 = 162.
  const std::set<Point> upper = ringAt(42, 150), lower = ringAt(42, 173);
  std::set_intersection(upper.begin(), upper.end(), lower.begin(), lower.end(),
                        std::inserter(rowsShared, rowsShared.begin()));
  EXPECT_TRUE(rowsShared.empty());
}

TEST(DrawEllipseTest, PointsOffTheScreenAreSkipped) {
  const std::set<Point> ring = ringAt(0, 0);
  EXPECT_TRUE(ring.count({16, 0}));
  EXPECT_TRUE(ring.count({0, 11}));
  for (const auto& [x, y] : ring) EXPECT_TRUE(x >= 0 && y >= 0);
}

TEST(FillAreaTest, PaintsEverythingInsideWhateverItHeld) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(100, 100, 16, 1, 0.0f, 0.7f);
  screen.fillArea(100, 98, 3, 1);
  screen.fillArea(100, 98, 2, 1);  // over the colour-3 inside, as the set-up does
  EXPECT_TRUE(pixelsOfColour(screen, 3).empty());
  EXPECT_EQ(screen.pixel(100, 100), 2);
  EXPECT_EQ(screen.pixel(150, 150), 0);
}

TEST(FillAreaTest, IsFourConnectedSoADiagonalBorderHoldsIt) {
  Screen screen = graphicsScreen();
  // A one-pixel image of colour 1 serves as a pen: on a blank pixel, 0 xor 1 sets it.
  ImageStore dot;
  dot.resize(1, 1);
  dot.setPixel(0, 0, 1);
  // A diamond whose sides are diagonal steps: closed for a 4-connected fill only.
  for (int dy = -5; dy <= 5; ++dy) {
    const int dx = 5 - std::abs(dy);
    screen.xorImage(50 + dx, 50 + dy, dot);
    // At the top and bottom tips both sides fall on the same pixel, and a second exclusive or
    // would erase it: 1 xor 1 = 0.
    if (dx != 0) screen.xorImage(50 - dx, 50 + dy, dot);
  }
  screen.fillArea(50, 50, 2, 1);
  EXPECT_EQ(screen.pixel(50, 50), 2);
  EXPECT_EQ(screen.pixel(53, 51), 2);
  EXPECT_EQ(screen.pixel(56, 50), 0);
  EXPECT_EQ(screen.pixel(53, 47), 0);                // just outside a diagonal side
  // The rows inside the diamond hold 1, 3, 5, 7, 9, 7, 5, 3 and 1 pixels, 41 in all.
  EXPECT_EQ(pixelsOfColour(screen, 2).size(), 41u);  // |dx| + |dy| < 5
}

TEST(FillAreaTest, StopsOnlyAtTheBorderColour) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(100, 100, 16, 3, 0.0f, 0.7f);  // a ring that is not the border colour
  screen.drawEllipse(100, 100, 30, 1, 0.0f, 0.7f);
  screen.fillArea(100, 100, 2, 1);
  EXPECT_TRUE(pixelsOfColour(screen, 3).empty());
  // Column 122 lies between the inner ring's edge at 116 and the outer one's at 130; 140 lies
  // beyond both.
  EXPECT_EQ(screen.pixel(100 + 22, 100), 2);
  EXPECT_EQ(screen.pixel(100 + 40, 100), 0);
}

TEST(ImageTest, CaptureKeepsSizeAndPixelsInAPackedStore) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(32, 23, 16, 1, 0.0f, 0.7f);
  ImageStore image;
  // Both corners belong to the image: 50 - 10 + 1 = 41 wide and 40 - 12 + 1 = 29 high.
  screen.captureImage(10, 12, 50, 40, image);
  EXPECT_EQ(image.width(), 41);
  EXPECT_EQ(image.height(), 29);
  // At two bits a pixel, 41 pixels take 82 bits, rounded up to 11 bytes; 29 rows make 319, and 4
  // more bytes are counted on top.
  EXPECT_EQ(ImageStore::bytesNeeded(41, 29), 323);
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 41; ++x) ASSERT_EQ(image.pixel(x, y), screen.pixel(10 + x, 12 + y));
  }
  const auto& bytes = image.bytes();
  for (int i = ImageStore::bytesNeeded(41, 29); i < ImageStore::StoreBytes; ++i) {
    EXPECT_EQ(bytes[i], 0) << "byte " << i;
  }
}

TEST(ImageTest, XorTwiceRestoresAndBlankImagePixelsLeaveThePictureAlone) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(32, 23, 16, 1, 0.0f, 0.7f);
  screen.fillArea(32, 21, 2, 1);
  ImageStore image;
  screen.captureImage(10, 12, 50, 40, image);
  Screen board = graphicsScreen();
  board.drawEllipse(42, 173, 16, 1, 0.0f, 0.7f);
  board.moveCursor(20, 1);
  board.printText("AB");
  const Picture before = board.picture();
  // The ring's centre lies 22 columns and 11 rows into the image, so placing the image at 20, 162
  // puts it at 42, 173, right on the board's ring. There 1 xor 1 gives 0, and in the hollow 0 xor
  // 2 gives 2.
  board.xorImage(20, 162, image);
  // Where the rings coincide they cancel; the inside takes the fill colour.
  EXPECT_EQ(board.pixel(42 + 16, 173), 0);
  EXPECT_EQ(board.pixel(42, 173), 2);
  EXPECT_EQ(board.pixel(0, 156), before[156 * ScreenWidth]);  // text far left untouched
  board.xorImage(20, 162, image);
  EXPECT_EQ(board.picture(), before);
}

struct XorCase {
  const char* where;
  int left;
  int top;
  int width;
  int height;
};

// GoogleTest finds this overload by the parameter's type and prints the label, not the raw bytes
// of the struct.
void PrintTo(const XorCase& xorCase, std::ostream* out) {
  *out << xorCase.where;
}

class XorImageTest : public ::testing::TestWithParam<XorCase> {};

// The picture is combined a packed byte at a time; rows that start at any column, end partway
// through a byte or at the picture's edges must still change exactly the image's pixels.
TEST_P(XorImageTest, CombinesEachPixelOfTheImageAndNothingElse) {
  [[maybe_unused]] const auto [where, left, top, width, height] = GetParam();
  Screen screen = graphicsScreen();
  for (int row = 1; row <= TextRows; ++row) {
    screen.moveCursor(row, 1);
    screen.printText("THE QUICK BROWN FOX JUMPS OVER 12345678");
  }
  ImageStore image;
  image.resize(width, height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // Row 0 runs 1, 0, 3, 2 and repeats, and each further row is shifted by one, so the image
      // mixes blank pixels with the three colours.
      image.setPixel(x, y, static_cast<std::uint8_t>((3 * x + y + 1) % 4));
    }
  }
  const Picture before = screen.picture();
  screen.xorImage(left, top, image);
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const bool inside = x >= left && x < left + width && y >= top && y < top + height;
      // Outside the image the expected operand is 0, which leaves the old pixel unchanged.
      const int imagePixel = inside ? image.pixel(x - left, y - top) : 0;
      ASSERT_EQ(screen.pixel(x, y), before[y * ScreenWidth + x] ^ imagePixel) << x << "," << y;
    }
  }
}

// Four pixels share a byte, so start columns such as 3, 101 (remainder 1) and 307 (remainder 3)
// begin inside one.
INSTANTIATE_TEST_SUITE_P(
    Cases, XorImageTest,
    ::testing::Values(XorCase{"one whole byte", 0, 0, 4, 1},
                      XorCase{"a part byte only, odd column", 3, 5, 2, 3},
                      XorCase{"a whole byte and three pixels", 101, 50, 7, 4},
                      XorCase{"a part byte at the right edge", ScreenWidth - 13, 10, 13, 5},
                      XorCase{"whole bytes into the last corner", ScreenWidth - 16,
                              ScreenHeight - 9, 16, 9},
                      XorCase{"one long row along the bottom", 19, ScreenHeight - 1, 301, 1},
                      XorCase{"the last pixel", ScreenWidth - 1, ScreenHeight - 1, 1, 1}));

TEST(TextTest, PrintTextRewritesWholeCellsAndMovesTheCursor) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(12, 12, 16, 1, 0.0f, 0.7f);
  std::vector<int> rowsChanged;
  screen.setRowObserver([&](int row) { rowsChanged.push_back(row); });
  screen.moveCursor(2, 1);
  screen.printText("A");
  EXPECT_EQ(screen.characterAt(2, 1), 'A');
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 2);
  const Glyph& glyph = glyphFor('A');
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 8; ++x) {
      // Bit 7 of a glyph row is the leftmost pixel. Unset bits are expected as 0, since printing
      // replaces the background of the cell as well.
      EXPECT_EQ(screen.pixel(x, 8 + y), ((glyph[y] >> (7 - x)) & 1) ? 3 : 0) << x << "," << y;
    }
  }
  // An empty text moves nothing and calls no observer, so the row is reported once.
  screen.printText("");
  EXPECT_EQ(screen.cursorColumn(), 2);
  EXPECT_EQ(rowsChanged, std::vector<int>{2});
}

TEST(TextTest, RowWordsLeaveOutTheBlanksAtBothEnds) {
  Screen screen = graphicsScreen();
  screen.moveCursor(25, 7);
  screen.printText("COMPUTER PICKS COLUMN ");
  screen.printNumber(4);
  // Two blanks precede the 4: one ends the text, the other is the number's sign place. The blank
  // printed after the 4 is cut off.
  EXPECT_EQ(screen.rowWords(25), "COMPUTER PICKS COLUMN  4");
  screen.clearStatusLine();
  EXPECT_EQ(screen.rowWords(25), "");
}

TEST(TextTest, PrintTextLineEndsAtTheStartOfTheNextRow) {
  Screen screen = graphicsScreen();
  screen.moveCursor(1, 15);
  screen.printTextLine("PLAY AGAIN?");
  EXPECT_EQ(screen.rowText(1), "              PLAY AGAIN?");
  EXPECT_EQ(screen.cursorRow(), 2);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

struct NumberCase {
  double number;
  std::string printed;
};

class PrintNumberTest : public ::testing::TestWithParam<NumberCase> {};

TEST_P(PrintNumberTest, LeavesRoomForTheSignAndEndsInABlank) {
  Screen screen = graphicsScreen();
  screen.moveCursor(10, 1);
  screen.printText("#");
  screen.printNumber(GetParam().number);
  // The closing mark keeps the blank after the number in the row text, which drops blanks at the
  // end.
  screen.printText("#");
  EXPECT_EQ(screen.rowText(10), "#" + GetParam().printed + "#");
}

INSTANTIATE_TEST_SUITE_P(Cases, PrintNumberTest,
                         ::testing::Values(NumberCase{5, " 5 "}, NumberCase{3, " 3 "},
                                           NumberCase{0, " 0 "}, NumberCase{12, " 12 "},
                                           NumberCase{-4, "-4 "}, NumberCase{2.5, " 2.5 "}));

TEST(TextTest, ClearStatusLineBlanksRowTwentyFiveAndKeepsTheCursor) {
  Screen screen = graphicsScreen();
  screen.moveCursor(25, 6);
  screen.printText("1   2   3");
  screen.moveCursor(3, 4);
  screen.clearStatusLine();
  EXPECT_EQ(screen.rowText(25), "");
  EXPECT_FALSE(screen.functionKeyLineShown());
  // Row 25 is 8 pixels high and starts at (25 - 1) * 8 = 192.
  for (int y = 192; y < 200; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) ASSERT_EQ(screen.pixel(x, y), 0);
  }
  EXPECT_EQ(screen.cursorRow(), 3);
  EXPECT_EQ(screen.cursorColumn(), 4);
}

TEST(ModeTest, EnteringGraphicsClearsOnlyWhenTheModeWasOff) {
  Screen screen;
  EXPECT_EQ(screen.mode(), DisplayMode::Text80);
  EXPECT_TRUE(screen.functionKeyLineShown());
  screen.enterGraphicsMode();
  EXPECT_EQ(screen.mode(), DisplayMode::Graphics320);
  EXPECT_EQ(screen.palette(), 1);
  EXPECT_FALSE(screen.functionKeyLineShown());
  // 2 is even, which selects palette 0. Entering again must keep this as well as the picture and
  // the cursor, and not go back to palette 1.
  screen.selectPalette(2);
  screen.drawEllipse(100, 100, 16, 1, 0.0f, 0.7f);
  screen.moveCursor(5, 5);
  const Picture before = screen.picture();
  screen.enterGraphicsMode();
  EXPECT_EQ(screen.picture(), before);
  EXPECT_EQ(screen.palette(), 0);
  EXPECT_EQ(screen.cursorRow(), 5);
}

TEST(ModeTest, LeavingGraphicsGivesABlankTextScreenWithTheFunctionKeyLine) {
  Screen screen = graphicsScreen();
  screen.moveCursor(3, 3);
  screen.printText("X");
  screen.leaveGraphicsMode();
  EXPECT_EQ(screen.mode(), DisplayMode::Text80);
  EXPECT_TRUE(screen.functionKeyLineShown());
  EXPECT_EQ(screen.rowText(3), "");
  EXPECT_TRUE(pixelsOfColour(screen, 3).empty());
}

TEST(ModeTest, PaletteFollowsTheParityOfItsArgument) {
  Screen screen = graphicsScreen();
  // In C++ -1 % 2 is -1, so the -1 case fails for a plain remainder.
  for (const auto& [n, palette] : std::vector<Point>{{0, 0}, {1, 1}, {2, 0}, {3, 1}, {-1, 1}}) {
    screen.selectPalette(n);
    EXPECT_EQ(screen.palette(), palette) << n;
  }
}

TEST(ModeTest, ClearScreenBlanksEverythingAndHomesTheCursor) {
  Screen screen = graphicsScreen();
  screen.drawEllipse(100, 100, 16, 1, 0.0f, 0.7f);
  screen.moveCursor(12, 12);
  screen.printText("Q");
  screen.clearScreen();
  EXPECT_TRUE(pixelsOfColour(screen, 0).size() == ScreenWidth * ScreenHeight);
  EXPECT_EQ(screen.characterAt(12, 12), ' ');
  EXPECT_EQ(screen.cursorRow(), 1);
  EXPECT_EQ(screen.cursorColumn(), 1);
}

}  // namespace
}  // namespace zeltivor

namespace zeltivor {
namespace {

TEST(RevisionTest, GrowsWithEveryVisibleChangeAndOnlyThen) {
  Screen screen;
  screen.enterGraphicsMode();
  ImageStore dot;
  dot.resize(1, 1);
  dot.setPixel(0, 0, 1);
  // Entering graphics mode leaves palette 1 in force, so selecting 0 here is a real change; the
  // later 2 selects 0 again and must not count.
  const std::vector<std::pair<const char*, std::function<void()>>> changes{
      {"palette", [&] { screen.selectPalette(0); }},
      {"text", [&] { screen.moveCursor(3, 3), screen.printText("A"); }},
      {"image", [&] { screen.xorImage(10, 10, dot); }},
      {"ring", [&] { screen.drawEllipse(100, 100, 16, 1, 0.0f, 0.7f); }},
      {"fill", [&] { screen.fillArea(100, 100, 2, 1); }},
      {"status line", [&] { screen.clearStatusLine(); }},
  };
  for (const auto& [name, change] : changes) {
    const std::uint64_t before = screen.revision();
    change();
    EXPECT_GT(screen.revision(), before) << name;
  }
  const std::uint64_t before = screen.revision();
  screen.selectPalette(2);  // the palette in force already
  screen.moveCursor(5, 5);
  screen.printText("");
  EXPECT_EQ(screen.revision(), before);
}

#ifndef NDEBUG
// Misuse is a programming error the game never makes: debug builds stop on it.
TEST(ScreenDeathTest, OperationsOutsideTheirRangeStop) {
  Screen screen;
  screen.enterGraphicsMode();
  EXPECT_DEATH(screen.moveCursor(26, 1), "");
  EXPECT_DEATH(screen.moveCursor(1, 41), "");
  EXPECT_DEATH(screen.drawEllipse(100, 100, 16, 4, 0.0f, 0.7f), "");
  EXPECT_DEATH(screen.fillArea(320, 10, 2, 1), "");
  ImageStore image;
  EXPECT_DEATH(screen.captureImage(0, 0, 319, 199, image), "fit");
  // The refused capture ran in a child process, so a small image is stored here for the next
  // check.
  screen.captureImage(0, 0, 40, 28, image);
  EXPECT_DEATH(screen.xorImage(300, 0, image), "");
  screen.moveCursor(1, 40);
  EXPECT_DEATH(screen.printText("AB"), "past the end");
}

TEST(ScreenDeathTest, RowTwentyFiveNeedsTheFunctionKeyLineOff) {
  Screen screen;  // text mode: the function-key line is shown
  EXPECT_DEATH(screen.moveCursor(25, 1), "function-key");
}
#endif

}  // namespace
}  // namespace zeltivor
