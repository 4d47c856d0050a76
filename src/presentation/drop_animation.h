#pragma once

#include "board/board.h"
#include "presentation/board_picture.h"
#include "services/machine.h"

namespace zeltivor {

// Left edge of the falling image for each column, and the bound of its top edge for each row.
constexpr int dropColumnX(int column) {
  return 20 + 32 * (column - 1);
}
constexpr int dropRowLimit(int row) {
  return 23 * (8 - row);
}

// Shows the checker of the cell (column, row) falling into its hole with a falling tone and
// leaves it resting there. The image follows the cell's content.
// The checker of the cell (column, row) resting in its hole, as a drop leaves it. Each frame of
// the fall is drawn and taken away again, so the picture of a board is these alone, in any order.
void drawRestingChecker(Screen& screen, const Board& board, const CheckerImages& images, int column,
                        int row);

Task<> animateDrop(Machine& machine, const Board& board, const CheckerImages& images, int column,
                   int row);

}  // namespace zeltivor
