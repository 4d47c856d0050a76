#pragma once

#include <optional>
#include <vector>

#include "services/palette.h"
#include "services/screen.h"

namespace zeltivor::terminal {

// One character cell of the terminal. A picture cell shows two colours, its upper and lower
// half; a text cell shows a character of the screen's text in `ink` on a plain background.
struct TerminalCell {
  Rgb upper;
  Rgb lower;
  char text = 0;  // 0 for a picture cell
  Rgb ink;
  friend bool operator==(const TerminalCell&, const TerminalCell&) = default;
};

// What a whole terminal shows, row by row.
class CellGrid {
 public:
  CellGrid(int columns, int rows);

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  TerminalCell& at(int column, int row) { return cells_[row * columns_ + column]; }
  const TerminalCell& at(int column, int row) const { return cells_[row * columns_ + column]; }
  friend bool operator==(const CellGrid&, const CellGrid&) = default;

 private:
  int columns_;
  int rows_;
  std::vector<TerminalCell> cells_;
};

inline constexpr int MinimumTerminalColumns = 80;
inline constexpr int MinimumTerminalRows = 25;

// Where the picture goes in a terminal: at scale 1 a cell stands for 4 x 8 pixels (two cells a
// text cell); a terminal two or four times as large in both directions gets finer cells. The
// picture is centred and the rest of the terminal is black, like the border of the monitor.
struct PictureInTerminal {
  int scale = 1;
  int left = 0;
  int top = 0;

  // No layout when the terminal is smaller than 80 x 25.
  static std::optional<PictureInTerminal> fit(int columns, int rows);
  int pixelsPerColumn() const { return 4 / scale; }
  int pixelsPerHalfRow() const { return 4 / scale; }
};

// The terminal's view of the screen: text cells that hold a printable character show it as a
// real character, everything else the picture in half cells.
CellGrid renderCells(const Screen& screen, int columns, int rows, const PictureInTerminal& layout);

}  // namespace zeltivor::terminal
