#include "presentation/drop_animation.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/recording_platform.h"

namespace zeltivor {
namespace {

using testing::RecordingPlatform;
using testing::runOnVirtualTime;

constexpr std::array<std::string_view, 1> NoData{""};

class DropAnimationTest : public ::testing::Test {
 protected:
  DropAnimationTest() : machine(platform, NoData, &platform) {
    setUpScreen(machine.screen(), images);
    machine.screen().selectPalette(2);
    board.resetBoard();
  }

  // Places a checker and lets it fall; returns its row.
  int drop(int column, char piece) {
    const int row = board.placeChecker(column, piece);
    fall(column, row);
    return row;
  }
  // Shows the checker already in the cell falling into it.
  void fall(int column, int row) {
    Task<> task = animateDrop(machine, board, images, column, row);
    ASSERT_TRUE(runOnVirtualTime(machine, task));
  }

  RecordingPlatform platform;
  Machine machine;
  CheckerImages images;
  Board board;
};

struct RowCase {
  int row;
  int frames;
  int lastFrequency;
};

class DropRowTest : public DropAnimationTest, public ::testing::WithParamInterface<RowCase> {};

TEST_P(DropRowTest, FallsInFramesOfFourPixelsWithAToneTenHertzLowerEachFrame) {
  const RowCase expected = GetParam();
  for (int i = 1; i < expected.row; ++i) board.placeChecker(3, ComputerPiece);
  fall(3, board.placeChecker(3, HumanPiece));
  ASSERT_EQ(static_cast<int>(platform.tones.size()), expected.frames);
  for (int i = 0; i < expected.frames; ++i) {
    EXPECT_EQ(platform.tones[i].frequencyHz, 990 - 10 * i);
    EXPECT_EQ(platform.tones[i].duration, 3 * CyclesPer32ndTick);
  }
  EXPECT_EQ(platform.tones.back().frequencyHz, expected.lastFrequency);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, DropRowTest,
                         ::testing::Values(RowCase{8, 1, 990}, RowCase{7, 6, 940},
                                           RowCase{6, 12, 880}, RowCase{5, 18, 820},
                                           RowCase{4, 24, 760}, RowCase{3, 29, 710},
                                           RowCase{2, 35, 650}, RowCase{1, 41, 590}));

TEST_F(DropAnimationTest, DropIntoRowOneLastsFortyOneTonesBackToBack) {
  drop(1, HumanPiece);
  ASSERT_EQ(platform.tones.size(), 41u);
  EXPECT_EQ(platform.tones.back().end() - platform.tones.front().start, 41 * 3 * CyclesPer32ndTick);
}

TEST_F(DropAnimationTest, EveryDropStartsAgainAtNineHundredNinetyHertz) {
  drop(5, HumanPiece);
  const std::size_t first = platform.tones.size();
  drop(5, ComputerPiece);
  EXPECT_EQ(platform.tones[first].frequencyHz, 990);
}

// A resting checker is a solid ellipse of its fill colour: its ring lies exactly on the hole's
// ring and cancels it, its inside lies on the hole's empty inside, and nothing else changes.
void expectRestingChecker(const Picture& before, const Screen& after, const ImageStore& image,
                          int column, int row, int fill) {
  const int left = dropColumnX(column), top = dropRowLimit(row) + 1;
  for (int y = 0; y < ScreenHeight; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      const int was = before[y * ScreenWidth + x], now = after.pixel(x, y);
      const bool underImage = x >= left && x < left + 41 && y >= top && y < top + 29;
      const int imagePixel = underImage ? image.pixel(x - left, y - top) : 0;
      if (imagePixel == 1) {
        EXPECT_EQ(was, 1) << "checker ring off the hole's ring at " << x << "," << y;
        EXPECT_EQ(now, 0) << x << "," << y;
      } else if (imagePixel == fill) {
        EXPECT_EQ(was, 0) << "inside over a ring at " << x << "," << y;
        EXPECT_EQ(now, fill) << x << "," << y;
      } else {
        ASSERT_EQ(imagePixel, 0);
        ASSERT_EQ(now, was) << "changed beside the checker at " << x << "," << y;
      }
    }
  }
  EXPECT_EQ(after.pixel(holeCentreX(column), holeCentreY(row)), fill);
}

struct RestingCase {
  const char* name;
  int column;
  std::string below;  // the checkers already in the column, from the bottom
  char piece;
  int fill;
};

class RestingCheckerTest : public DropAnimationTest,
                           public ::testing::WithParamInterface<RestingCase> {};

TEST_P(RestingCheckerTest, RestsAsASolidEllipseOfItsColour) {
  const RestingCase& test = GetParam();
  for (const char below : test.below) drop(test.column, below);
  const Picture before = machine.screen().picture();
  const int row = drop(test.column, test.piece);
  ASSERT_EQ(row, static_cast<int>(test.below.size()) + 1);
  const ImageStore& image = test.piece == HumanPiece ? images.humanChecker : images.computerChecker;
  expectRestingChecker(before, machine.screen(), image, test.column, row, test.fill);
}

// The image follows what the cell holds: the drop is told no turn.
INSTANTIATE_TEST_SUITE_P(
    EitherPiece, RestingCheckerTest,
    ::testing::Values(RestingCase{"HumanInRowOne", 4, "", HumanPiece, 3},
                      RestingCase{"ComputerInRowOne", 2, "", ComputerPiece, 2},
                      RestingCase{"ComputerOnTheHumans", 6, {HumanPiece}, ComputerPiece, 2},
                      RestingCase{"HumanHighUp",
                                  8,
                                  {HumanPiece, ComputerPiece, ComputerPiece, HumanPiece,
                                   ComputerPiece, HumanPiece},
                                  HumanPiece,
                                  3}),
    [](const ::testing::TestParamInfo<RestingCase>& info) { return info.param.name; });

TEST_F(DropAnimationTest, SharedRingPixelTurnsBlackWithOneNeighbourAndBackWithBoth) {
  const int sharedX = holeCentreX(1) + 16, y = holeCentreY(1);
  EXPECT_EQ(machine.screen().pixel(sharedX, y), 1);
  drop(1, HumanPiece);
  EXPECT_EQ(machine.screen().pixel(sharedX, y), 0);
  drop(2, ComputerPiece);
  EXPECT_EQ(machine.screen().pixel(sharedX, y), 1);
}

TEST_F(DropAnimationTest, TheStatusLineIsNeverTouched) {
  machine.screen().clearStatusLine();
  machine.screen().moveCursor(25, 7);
  machine.screen().printText("COMPUTER PICKS COLUMN  3 ");
  const std::string before = machine.screen().rowText(25);
  drop(3, ComputerPiece);
  EXPECT_EQ(machine.screen().rowText(25), before);
}

TEST_F(DropAnimationTest, EachFrameIsShownWhileThePreviousToneRunsOut) {
  drop(1, HumanPiece);
  // From the second frame on, the picture is shown while waiting for the tone before it.
  EXPECT_GE(platform.presentedPalettes.size(), 40u);
  EXPECT_EQ(machine.now(), platform.tones.back().start);  // returns while the last tone sounds
}

}  // namespace
}  // namespace zeltivor
