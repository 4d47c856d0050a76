#include "presentation/title_pages.h"

#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "presentation/board_picture.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

using testing::RecordingPlatform;
using testing::runOnVirtualTime;
using testing::typedAhead;

constexpr std::array<std::string_view, 1> NoData{""};

class TitlePagesTest : public ::testing::Test {
 protected:
  TitlePagesTest() : machine(platform, NoData, &platform) {
    setUpScreen(machine.screen(), images);
    machine.screen().selectPalette(2);
    emptyBoard = machine.screen().picture();
  }

  // The characters in the grid positions, row by row, as one 64-character text.
  std::string gridText() const {
    std::string text;
    for (int row = 2; row <= 23; row += 3) {
      for (int column = 6; column <= 34; column += 4) {
        text += machine.screen().characterAt(row, column);
      }
    }
    return text;
  }

  // Shows one page until its key, which arrives at the given time.
  void showPage(int page, Cycles keyAt) {
    Task<> task = showTitlePage(machine, page, letterIndex, ignoreWaits);
    ASSERT_TRUE(runOnVirtualTime(machine, task, {{keyAt, "k"}}));
  }

  RecordingPlatform platform;
  Machine machine;
  CheckerImages images;
  Picture emptyBoard;
  int letterIndex = 0;
  TitleWaitNoter ignoreWaits = [](int, bool) {};
};

TEST_F(TitlePagesTest, APageIsWrittenIntoTheHolesAndAsksForAKey) {
  showPage(0, 0);
  EXPECT_EQ(gridText(), std::string(TitlePageTexts[0]) + " ");
  EXPECT_EQ(machine.screen().rowText(2), "     Z   E   L   T   I   V   O   R");
  EXPECT_EQ(machine.screen().rowText(23), "     K   E   S   T   L   I   M");
  EXPECT_EQ(machine.screen().rowText(25), "        HIT ANY KEY TO CONTINUE");
  EXPECT_EQ(letterIndex, 0);
}

TEST_F(TitlePagesTest, KeysTypedAheadEndThePagesOneByOneWithoutFlicker) {
  std::size_t takenByThePages = 0;
  Key left;
  auto body = [&]() -> Task<> {
    co_await showTitlePages(machine, letterIndex, ignoreWaits);
    takenByThePages = platform.taken.size();
    left = co_await machine.pollKey();
  };
  Task<> task = body();
  ASSERT_TRUE(runOnVirtualTime(machine, task,
                               typedAhead({"a", extendedKey(ScanCode::F1), "\r", "n", "5"})));
  EXPECT_EQ(takenByThePages, 4u);
  EXPECT_EQ(left, "5") << "the fifth key is left for the game";
  EXPECT_EQ(platform.waitPictures.size(), 4u);
  for (const int palette : platform.presentedPalettes) EXPECT_EQ(palette, 0);
  EXPECT_EQ(gridText(), std::string(64, ' '));
  EXPECT_EQ(machine.screen().palette(), 0);
}

TEST_F(TitlePagesTest, EveryPageIsWrittenWholeBeforeItsKeyIsRead) {
  Task<> task = showTitlePages(machine, letterIndex, ignoreWaits);
  EXPECT_FALSE(runOnVirtualTime(machine, task, typedAhead({"a", "b"})))
      << "with no key for page 3 the run ends at its wait";
  EXPECT_EQ(gridText(), std::string(TitlePageTexts[2]) + " ");
  EXPECT_EQ(letterIndex, 64);
}

TEST_F(TitlePagesTest, TheBottomRightHoleIsNeverWritten) {
  for (int page = 0; page < static_cast<int>(TitlePageTexts.size()); ++page) {
    showPage(page, machine.now());
    EXPECT_EQ(machine.screen().characterAt(23, 34), ' ');
    for (int y = 176; y < 184; ++y) {
      for (int x = 264; x < 272; ++x) {
        EXPECT_EQ(machine.screen().pixel(x, y), emptyBoard[y * ScreenWidth + x]);
      }
    }
  }
}

TEST_F(TitlePagesTest, WrittenCellsBlankRingPixelsOnlyInTheBottomGridRow) {
  Task<> task = showTitlePages(machine, letterIndex, ignoreWaits);
  ASSERT_TRUE(runOnVirtualTime(machine, task, typedAhead({"1", "2", "3", "4"})));
  int blanked = 0;
  for (int y = 0; y < 192; ++y) {
    for (int x = 0; x < ScreenWidth; ++x) {
      if (machine.screen().pixel(x, y) == emptyBoard[y * ScreenWidth + x]) continue;
      EXPECT_EQ(emptyBoard[y * ScreenWidth + x], 1);
      EXPECT_EQ(machine.screen().pixel(x, y), 0);
      EXPECT_GE(y, 176) << "blanked above the bottom grid row at " << x << "," << y;
      ++blanked;
    }
  }
  EXPECT_EQ(blanked, 2 * 7);
}

TEST_F(TitlePagesTest, WhileWaitingThePalettesFlickerAtMostThreeTimesASecond) {
  const Cycles keyAt = 5 * TimerHz;
  showPage(1, keyAt);
  int flashes = 0;
  for (std::size_t i = 1; i < platform.presentedPalettes.size(); ++i) {
    if (platform.presentedPalettes[i] == 1 && platform.presentedPalettes[i - 1] == 0) ++flashes;
  }
  EXPECT_GE(flashes, 5 * 2);
  EXPECT_LE(flashes, 5 * 3);
  EXPECT_EQ(machine.now(), keyAt);  // the key ends the page at once
  EXPECT_EQ(machine.screen().palette(), 0);
}

TEST_F(TitlePagesTest, TheGamesPaletteStandsAndTheOtherOneOnlyFlashes) {
  const Cycles keyAt = 3 * TimerHz;
  showPage(0, keyAt);
  const Cycles refresh = TimerHz / 60;
  Cycles otherPaletteTime = 0;
  for (std::size_t i = 0; i + 1 < platform.presentedPalettes.size(); ++i) {
    if (platform.presentedPalettes[i] != 1) continue;
    const Cycles flash = platform.presentedAt[i + 1] - platform.presentedAt[i];
    // Seen for at least one refresh and at most two.
    EXPECT_GE(flash, refresh);
    EXPECT_LE(flash, 2 * refresh);
    otherPaletteTime += flash;
  }
  EXPECT_GT(otherPaletteTime, 0);
  EXPECT_LT(otherPaletteTime * 10, keyAt);  // the game's palette more than nine tenths
}

}  // namespace
}  // namespace zeltivor
