#include "platform/terminal/frame_writer.h"

#include <tuple>
#include <utility>

namespace zeltivor::terminal {

namespace {

constexpr const char* UpperHalfBlock = "\u2580";
constexpr const char* LowerHalfBlock = "\u2584";
constexpr const char* FullBlock = "\u2588";
constexpr Rgb Black{};

// The bottom-right cell is never written: on some terminals that scrolls the whole screen.
bool isLastCell(const CellGrid& grid, int column, int row) {
  return column == grid.columns() - 1 && row == grid.rows() - 1;
}

// Which of two colours is the darker, by a fixed order: black before all.
bool isDarker(Rgb first, Rgb second) {
  const auto order = [](Rgb colour) {
    return std::tuple(colour.red + colour.green + colour.blue, colour.red, colour.green);
  };
  return order(first) < order(second);
}

// How a picture cell is written. Each cell has one form, whatever colours the terminal has
// before it, so that an update leaves the screen exactly as a full redraw does: in fonts whose
// half blocks do not quite meet, a cell written the other way round (the other half block, the
// colours swapped) shows seams. The darker colour is the background, black wherever a cell has
// it, so that the cells along an edge (a checker's, a ring's) share their colours.
struct PictureCellForm {
  Rgb foreground;
  Rgb background;
  const char* glyph;
};

PictureCellForm pictureCellForm(const TerminalCell& cell, bool blockCharacters) {
  if (!blockCharacters) {
    const Rgb colour = cell.upper == Black ? cell.lower : cell.upper;
    return {colour, colour, " "};
  }
  // Black stays blank, so that the empty screen copies and reads as blanks.
  if (cell.upper == Black && cell.lower == Black) return {Black, Black, " "};
  if (cell.upper == cell.lower) return {cell.upper, Black, FullBlock};
  if (isDarker(cell.upper, cell.lower)) return {cell.lower, cell.upper, LowerHalfBlock};
  return {cell.upper, cell.lower, UpperHalfBlock};
}

}  // namespace

FrameWriter::FrameWriter(TerminalControls controls) : controls_(std::move(controls)) {}

void FrameWriter::forget() {
  shown_.reset();
  foreground_.reset();
  background_.reset();
}

std::string FrameWriter::update(const CellGrid& next) {
  const bool sameShape =
      shown_ && shown_->columns() == next.columns() && shown_->rows() == next.rows();
  std::string out;
  std::optional<Position> cursor;
  for (int row = 0; row < next.rows(); ++row) {
    for (int column = 0; column < next.columns(); ++column) {
      const TerminalCell& cell = next.at(column, row);
      if (isLastCell(next, column, row)) continue;
      if (sameShape && shown_->at(column, row) == cell) continue;
      if (cursor != Position{column, row}) out += controls_.moveTo(column, row);
      writeCell(cell, out);
      // At the last column the cursor waits to wrap; where it then is depends on the terminal.
      cursor =
          column + 1 < next.columns() ? std::optional<Position>{{column + 1, row}} : std::nullopt;
    }
  }
  shown_ = next;
  return out;
}

void FrameWriter::writeCell(const TerminalCell& cell, std::string& out) {
  if (cell.text != 0) {
    useColours(cell.ink, cell.upper, out);
    out += cell.text;
    return;
  }
  const PictureCellForm form = pictureCellForm(cell, controls_.blockCharacters);
  useColours(form.foreground, form.background, out);
  out += form.glyph;
}

void FrameWriter::useColours(Rgb foreground, Rgb background, std::string& out) {
  if (foreground_ != foreground) {
    out += controls_.foreground(foreground);
    foreground_ = foreground;
  }
  if (background_ != background) {
    out += controls_.background(background);
    background_ = background;
  }
}

}  // namespace zeltivor::terminal
