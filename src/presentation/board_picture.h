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

// Clears an oval hole in the middle of a checker image, so that its checkers are told from the
// others by their shape and not by colour alone. The hole is large enough to leave whole black
// blocks of 4 x 4 pixels, which an 80-column terminal's half blocks show, at every resting row.
void markChecker(ImageStore& image);

}  // namespace zeltivor
