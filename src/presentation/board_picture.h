#pragma once

#include "services/image_store.h"
#include "services/screen.h"

namespace zeltivor {

// The two checker images, made anew at every game start.
struct CheckerImages {
  ImageStore humanChecker;
  ImageStore computerChecker;
};

// Hole centre of board column c and row r (row 1 at the bottom).
constexpr int holeCentreX(int column) {
  return 42 + 32 * (column - 1);
}
constexpr int holeCentreY(int row) {
  return 12 + 23 * (8 - row);
}

// Graphics mode on, both checker images made, the 64 holes drawn and the column labels on the
// status line, nothing else on the screen.
void setUpScreen(Screen& screen, CheckerImages& images);

// The column labels at row 25, column 6; the cursor stays after them.
void printColumnLabels(Screen& screen);

}  // namespace zeltivor
