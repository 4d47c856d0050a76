#include "platform/terminal/terminal_cells.h"

#include <algorithm>
#include <array>
#include <cassert>

namespace zeltivor::terminal {

namespace {

constexpr std::array<int, 3> Scales{4, 2, 1};  // each divides the 4-pixel cell width

bool isShownAsText(char character) {
  return character > ' ' && character <= '~';
}

// The colour index that stands for a block of pixels: the most frequent colour other than the
// background, so that a one-pixel ring stays visible in a block that is mostly black. In the
// large blocks of an 80 x 25 terminal a lone pixel (where a ring only grazes the block's corner)
// is not enough: it would draw every ring twice as thick.
int blockColour(const Screen& screen, int x0, int y0, int width, int height) {
  const int leastCount = std::max(1, width * height / 8);
  std::array<int, 4> counts{};
  for (int y = y0; y < y0 + height; ++y) {
    for (int x = x0; x < x0 + width; ++x) ++counts[screen.pixel(x, y)];
  }
  int chosen = 0;
  int chosenCount = 0;
  for (int colour = 1; colour < 4; ++colour) {
    if (counts[colour] > chosenCount && counts[colour] >= leastCount) {
      chosen = colour;
      chosenCount = counts[colour];
    }
  }
  return chosen;
}

void drawPicture(const Screen& screen, const PictureInTerminal& layout, CellGrid& grid) {
  const auto& colours = PaletteColours[screen.palette()];
  const int cellWidth = layout.pixelsPerColumn();
  const int halfHeight = layout.pixelsPerHalfRow();
  const int pictureColumns = MinimumTerminalColumns * layout.scale;
  const int pictureRows = MinimumTerminalRows * layout.scale;
  for (int row = 0; row < pictureRows; ++row) {
    for (int column = 0; column < pictureColumns; ++column) {
      const int x = column * cellWidth;
      const int y = row * 2 * halfHeight;
      TerminalCell& cell = grid.at(layout.left + column, layout.top + row);
      cell.upper = colours[blockColour(screen, x, y, cellWidth, halfHeight)];
      cell.lower = colours[blockColour(screen, x, y + halfHeight, cellWidth, halfHeight)];
    }
  }
}

// A text cell covers 2 x 1 terminal cells at scale 1, 2s x s at scale s; its character goes
// near the middle, the rest of it is background as a freshly written text cell is.
void drawText(const Screen& screen, const PictureInTerminal& layout, CellGrid& grid) {
  const auto& colours = PaletteColours[screen.palette()];
  const int width = 2 * layout.scale;
  const int height = layout.scale;
  for (int textRow = 1; textRow <= TextRows; ++textRow) {
    for (int textColumn = 1; textColumn <= TextColumns; ++textColumn) {
      const char character = screen.characterAt(textRow, textColumn);
      if (!isShownAsText(character)) continue;
      const int left = layout.left + (textColumn - 1) * width;
      const int top = layout.top + (textRow - 1) * height;
      for (int row = top; row < top + height; ++row) {
        for (int column = left; column < left + width; ++column) {
          grid.at(column, row) = TerminalCell{colours[0], colours[0], 0, {}};
        }
      }
      grid.at(left + layout.scale - 1, top + (height - 1) / 2) =
          TerminalCell{colours[0], colours[0], character, colours[3]};
    }
  }
}

}  // namespace

CellGrid::CellGrid(int columns, int rows)
    : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

std::optional<PictureInTerminal> PictureInTerminal::fit(int columns, int rows) {
  for (const int scale : Scales) {
    const int width = MinimumTerminalColumns * scale;
    const int height = MinimumTerminalRows * scale;
    if (columns >= width && rows >= height) {
      return PictureInTerminal{scale, (columns - width) / 2, (rows - height) / 2};
    }
  }
  return std::nullopt;
}

CellGrid renderCells(const Screen& screen, int columns, int rows, const PictureInTerminal& layout) {
  assert(layout.left + MinimumTerminalColumns * layout.scale <= columns);
  assert(layout.top + MinimumTerminalRows * layout.scale <= rows);
  CellGrid grid(columns, rows);
  if (screen.mode() != DisplayMode::Graphics320) return grid;
  drawPicture(screen, layout, grid);
  drawText(screen, layout, grid);
  return grid;
}

}  // namespace zeltivor::terminal
