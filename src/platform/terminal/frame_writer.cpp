#include "platform/terminal/frame_writer.h"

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
  if (!controls_.blockCharacters) {
    const Rgb colour = cell.upper == Black ? cell.lower : cell.upper;
    useColours(foreground_.value_or(colour), colour, out);
    out += ' ';
    return;
  }
  if (cell.upper == cell.lower) {
    // A full block in the current foreground saves a colour change as well as a blank does;
    // black stays blank, so that the empty screen copies and reads as blanks.
    if (foreground_ == cell.upper && background_ != cell.upper && cell.upper != Black) {
      out += FullBlock;
    } else {
      useColours(foreground_.value_or(cell.upper), cell.upper, out);
      out += ' ';
    }
    return;
  }
  if (changesNeeded(cell.lower, cell.upper) < changesNeeded(cell.upper, cell.lower)) {
    useColours(cell.lower, cell.upper, out);
    out += LowerHalfBlock;
  } else {
    useColours(cell.upper, cell.lower, out);
    out += UpperHalfBlock;
  }
}

int FrameWriter::changesNeeded(Rgb foreground, Rgb background) const {
  return (foreground_ != foreground ? 1 : 0) + (background_ != background ? 1 : 0);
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
