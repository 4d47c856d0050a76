/*
 * Checks that debug builds stop on out-of-range calls to the screen, the tone player and the
 * number rounding. EXPECT_DEATH runs its statement in a child process, so a call that dies leaves
 * the objects used by the next check as they were.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "services/machine.h"
#include "services/numbers.h"
#include "services/screen.h"
#include "support/recording_platform.h"

namespace zeltivor {
namespace {

#ifndef NDEBUG
// Misuse of a service is a programming error the game never makes: debug builds stop on it.
TEST(ServiceMisuseDeathTest, ScreenOperationsOutsideTheirRangeStop) {
  Screen screen;
  screen.enterGraphicsMode();
  EXPECT_DEATH(screen.moveCursor(26, 1), "");
  EXPECT_DEATH(screen.moveCursor(1, 41), "");
  EXPECT_DEATH(screen.drawEllipse(100, 100, 16, 4, 0.0f, 0.7f), "");
  EXPECT_DEATH(screen.fillArea(320, 10, 2, 1), "");
  ImageStore image;
  EXPECT_DEATH(screen.captureImage(0, 0, 319, 199, image), "fit");
  // A 41 by 29 image that fits the store; placed at column 300 it would run to column 340, past
  // the last, 319.
  screen.captureImage(0, 0, 40, 28, image);
  EXPECT_DEATH(screen.xorImage(300, 0, image), "");
  screen.moveCursor(1, 40);
  EXPECT_DEATH(screen.printText("AB"), "past the end");
}

TEST(ServiceMisuseDeathTest, RowTwentyFiveNeedsTheFunctionKeyLineOff) {
  Screen screen;  // text mode: the function-key line is shown
  EXPECT_DEATH(screen.moveCursor(25, 1), "function-key");
}

TEST(ServiceMisuseDeathTest, ToneAndNumberLimitsStop) {
  constexpr std::array<std::string_view, 1> NoData{""};
  testing::RecordingPlatform platform;
  Machine machine(platform, NoData, &platform);
  EXPECT_DEATH(static_cast<void>(machine.playTone(36, 0.1)), "37 Hz");
  EXPECT_DEATH(static_cast<void>(machine.playTone(440, 65536.0)), "");
  // Rounds away from zero to 32768, one above the 16-bit maximum.
  EXPECT_DEATH(roundToInt(32767.5), "out of range");
}
#endif

}  // namespace
}  // namespace zeltivor
