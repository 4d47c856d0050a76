#include "presentation/board_picture.h"

#include "services/numbers.h"

namespace zeltivor {

namespace {

constexpr int RingRadius = 16;
constexpr int RingColour = 1;
constexpr float RingAspect = 0.7f;
constexpr int MasterCentreX = 32;
constexpr int MasterCentreY = 23;
constexpr int FillSeedX = 32;
constexpr int FillSeedY = 21;
constexpr int ComputerFill = 2;
constexpr int HumanFill = 3;
// Where the checker's centre lies in its image.
constexpr int ImageCentreX = 22;
constexpr int ImageCentreY = 11;
// The mark's half axes, in doubled pixels (5.5 and 4.5): 11 pixels wide and 9 high.
constexpr int MarkHalfWidthDoubled = 11;
constexpr int MarkHalfHeightDoubled = 9;

void drawRing(Screen& screen, int centreX, int centreY) {
  screen.drawEllipse(centreX, centreY, RingRadius, RingColour, 0.0f, RingAspect);
}

void captureChecker(const Screen& screen, ImageStore& image) {
  screen.captureImage(10, 12, 50, 40, image);
}

// The holes, column by column from the left and each column from the top down. The centres
// come from single-precision factors rounded halves away from zero, which puts the rows exactly
// 23 pixels apart.
void drawHoles(Screen& screen) {
  for (float columnFactor = 1.3f; columnFactor <= 8.3f; columnFactor += 1.0f) {
    for (float rowFactor = 0.5f; rowFactor <= 7.5f; rowFactor += 1.0f) {
      drawRing(screen, roundToInt(32.0f * columnFactor), roundToInt(23.0f * rowFactor));
    }
  }
}

}  // namespace

void setUpScreen(Screen& screen, CheckerImages& images) {
  screen.clearScreen();
  screen.enterGraphicsMode();
  // One checker is drawn, filled and captured with each fill colour; every checker shown later
  // is a copy of these two images.
  drawRing(screen, MasterCentreX, MasterCentreY);
  screen.fillArea(FillSeedX, FillSeedY, ComputerFill, RingColour);
  captureChecker(screen, images.computerChecker);
  screen.fillArea(FillSeedX, FillSeedY, HumanFill, RingColour);
  captureChecker(screen, images.humanChecker);
  screen.clearScreen();
  drawHoles(screen);
  printColumnLabels(screen);
}

void markChecker(ImageStore& image) {
  constexpr int Bound = MarkHalfWidthDoubled * MarkHalfHeightDoubled;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const int across = 2 * (x - ImageCentreX) * MarkHalfHeightDoubled;
      const int down = 2 * (y - ImageCentreY) * MarkHalfWidthDoubled;
      if (across * across + down * down <= Bound * Bound) image.setPixel(x, y, 0);
    }
  }
}

void printColumnLabels(Screen& screen) {
  screen.moveCursor(StatusLineRow, 6);
  screen.printText("1   2   3   4   5   6   7   8");
}

}  // namespace zeltivor
