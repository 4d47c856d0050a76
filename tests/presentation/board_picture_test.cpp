#include "presentation/board_picture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <utility>

namespace zeltivor {
namespace {

constexpr std::array<int, 8> ColumnCentres{42, 74, 106, 138, 170, 202, 234, 266};
constexpr std::array<int, 8> RowCentresFromTop{12, 35, 58, 81, 104, 127, 150, 173};

// The board as it must look: 64 rings at the hole centres and the label line, nothing else.
Screen expectedBoard() {
  Screen screen;
  screen.enterGraphicsMode();
  for (const int x : ColumnCentres) {
    for (const int y : RowCentresFromTop) screen.drawEllipse(x, y, 16, 1, 0.0f, 0.7f);
  }
  screen.moveCursor(25, 6);
  screen.printText("1   2   3   4   5   6   7   8");
  return screen;
}

TEST(SetUpScreenTest, ShowsExactlyTheSixtyFourRingsAndTheLabels) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  EXPECT_EQ(screen.mode(), DisplayMode::Graphics320);
  EXPECT_FALSE(screen.functionKeyLineShown());
  EXPECT_EQ(screen.picture(), expectedBoard().picture());
  EXPECT_EQ(screen.rowText(25), "     1   2   3   4   5   6   7   8");
  EXPECT_EQ(screen.cursorRow(), 25);
  EXPECT_EQ(screen.cursorColumn(), 35);
}

TEST(SetUpScreenTest, HoleCentresFollowTheBoardGeometry) {
  for (int c = 1; c <= 8; ++c) EXPECT_EQ(holeCentreX(c), ColumnCentres[c - 1]);
  for (int r = 1; r <= 8; ++r) EXPECT_EQ(holeCentreY(r), RowCentresFromTop[8 - r]);
}

TEST(SetUpScreenTest, LabelDigitsStandUnderTheirColumns) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  for (int c = 1; c <= 8; ++c) {
    const int textColumn = 6 + 4 * (c - 1);
    EXPECT_EQ(screen.characterAt(25, textColumn), '0' + c);
    const int left = (textColumn - 1) * 8;
    EXPECT_LE(left, ColumnCentres[c - 1]);
    EXPECT_GE(left + 7, ColumnCentres[c - 1]);
  }
}

TEST(CheckerImagesTest, DifferOnlyInTheFillColourInsideTheRing) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  const ImageStore& human = images.humanChecker;
  const ImageStore& computer = images.computerChecker;
  ASSERT_EQ(human.width(), 41);
  ASSERT_EQ(human.height(), 29);
  ASSERT_EQ(computer.width(), 41);
  ASSERT_EQ(computer.height(), 29);
  int inside = 0;
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 41; ++x) {
      const int h = human.pixel(x, y), c = computer.pixel(x, y);
      if (h == 3) {
        EXPECT_EQ(c, 2) << x << "," << y;
        ++inside;
      } else {
        EXPECT_EQ(h, c) << x << "," << y;
        EXPECT_LE(h, 1);
      }
    }
  }
  EXPECT_GT(inside, 400);
  EXPECT_EQ(human.pixel(22, 11), 3);  // the checker's centre
}

TEST(CheckerImagesTest, RingTouchesTheTopAndLeavesTheDocumentedMargins) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  const ImageStore& image = images.computerChecker;
  const auto columnBlank = [&](int x) {
    for (int y = 0; y < 29; ++y) {
      if (image.pixel(x, y) != 0) return false;
    }
    return true;
  };
  const auto rowBlank = [&](int y) {
    for (int x = 0; x < 41; ++x) {
      if (image.pixel(x, y) != 0) return false;
    }
    return true;
  };
  EXPECT_FALSE(rowBlank(0));
  for (int x = 0; x < 6; ++x) EXPECT_TRUE(columnBlank(x)) << x;
  EXPECT_FALSE(columnBlank(6));
  EXPECT_TRUE(columnBlank(39) && columnBlank(40));
  EXPECT_FALSE(columnBlank(38));
  for (int y = 23; y < 29; ++y) EXPECT_TRUE(rowBlank(y)) << y;
  EXPECT_FALSE(rowBlank(22));
}

TEST(SetUpScreenTest, AReplaySetsUpTheSamePictureAndImagesOverAPlayedScreen) {
  Screen screen;
  CheckerImages first;
  setUpScreen(screen, first);
  const Picture board = screen.picture();
  screen.selectPalette(2);
  screen.xorImage(20, 162, first.humanChecker);
  screen.moveCursor(1, 15);
  screen.printText("PLAY AGAIN?");
  CheckerImages second;
  setUpScreen(screen, second);
  EXPECT_EQ(screen.picture(), board);
  EXPECT_EQ(second.humanChecker, first.humanChecker);
  EXPECT_EQ(second.computerChecker, first.computerChecker);
  EXPECT_EQ(screen.palette(), 0);  // the mode was on already: nothing changes it
}

TEST(MarkedCheckerTest, IsTheCheckerWithAnOvalHoleInTheMiddleOfItsFill) {
  Screen screen;
  CheckerImages images;
  setUpScreen(screen, images);
  ImageStore marked = images.computerChecker;
  markChecker(marked);
  const ImageStore& plain = images.computerChecker;
  int left = 41, right = -1, top = 29, bottom = -1, cleared = 0;
  for (int y = 0; y < 29; ++y) {
    for (int x = 0; x < 41; ++x) {
      if (marked.pixel(x, y) == plain.pixel(x, y)) continue;
      EXPECT_EQ(plain.pixel(x, y), 2) << x << "," << y << ": only the fill is cleared";
      EXPECT_EQ(marked.pixel(x, y), 0) << x << "," << y;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
      ++cleared;
    }
  }
  // 11 x 9 around the centre (22, 11), its corners rounded off.
  EXPECT_EQ(left, 17);
  EXPECT_EQ(right, 27);
  EXPECT_EQ(top, 7);
  EXPECT_EQ(bottom, 15);
  EXPECT_GT(cleared, 11 * 9 * 3 / 4);
  EXPECT_LT(cleared, 11 * 9);
  // Fill stays all round it, so that it reads as a checker with a hole.
  for (const auto& [x, y] : {std::pair{22, 5}, {22, 17}, {12, 11}, {32, 11}}) {
    EXPECT_EQ(marked.pixel(x, y), 2) << x << "," << y;
  }
}

}  // namespace
}  // namespace zeltivor
