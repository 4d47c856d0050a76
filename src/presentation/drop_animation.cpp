#include "presentation/drop_animation.h"

#include "services/numbers.h"

namespace zeltivor {

namespace {

constexpr float StartFrequency = 1000.0f;
constexpr float FrequencyStep = 10.0f;
constexpr int FallStep = 4;
constexpr double FrameToneTicks = 0.1;

const ImageStore& imageOfCell(const Board& board, const CheckerImages& images, int column,
                              int row) {
  return board.cellAt(column, row) == HumanPiece ? images.humanChecker : images.computerChecker;
}

}  // namespace

void drawRestingChecker(Screen& screen, const Board& board, const CheckerImages& images, int column,
                        int row) {
  screen.xorImage(dropColumnX(column), dropRowLimit(row) + 1,
                  imageOfCell(board, images, column, row));
}

Task<> animateDrop(Machine& machine, const Board& board, const CheckerImages& images, int column,
                   int row) {
  Screen& screen = machine.screen();
  const int x = dropColumnX(column);
  const int limit = dropRowLimit(row);
  const ImageStore& image = imageOfCell(board, images, column, row);
  float frequency = StartFrequency;
  // No delay of its own: each frame lasts as long as the tone before it, so the checker stays
  // visible while that tone runs out.
  for (int y = 0; y <= limit; y += FallStep) {
    screen.xorImage(x, y, image);
    frequency -= FrequencyStep;
    co_await machine.playTone(roundToInt(frequency), FrameToneTicks);
    screen.xorImage(x, y, image);
  }
  drawRestingChecker(screen, board, images, column, row);
}

}  // namespace zeltivor
