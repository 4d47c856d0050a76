#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/terminal/terminal_cells.h"
#include "services/palette.h"

namespace zeltivor::terminal {

// How to tell one terminal to move its cursor and change its colours.
struct TerminalControls {
  std::function<std::string(int column, int row)> moveTo;  // both from 0
  std::function<std::string(Rgb)> foreground;
  std::function<std::string(Rgb)> background;
  // The terminal shows the UTF-8 block characters; without them a cell shows one colour.
  bool blockCharacters = true;
};

// Brings a terminal from what it shows to the next grid of cells, writing only the cells that
// changed and only the colour changes they need.
class FrameWriter {
 public:
  explicit FrameWriter(TerminalControls controls);

  // The bytes that make the terminal show `next`; afterwards it is taken to show it.
  std::string update(const CellGrid& next);
  // What the terminal shows is unknown (it was resized, resumed or cleared): the next update
  // draws every cell and sets its colours afresh.
  void forget();

 private:
  struct Position {
    int column;
    int row;
    friend bool operator==(const Position&, const Position&) = default;
  };

  void writeCell(const TerminalCell& cell, std::string& out);
  void useColours(Rgb foreground, Rgb background, std::string& out);

  TerminalControls controls_;
  std::optional<CellGrid> shown_;
  std::optional<Rgb> foreground_;
  std::optional<Rgb> background_;
};

}  // namespace zeltivor::terminal
