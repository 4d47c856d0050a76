#include "platform/text/text_narrator.h"

#include <cerrno>
#include <utility>

#include "game/game_view.h"
#include "services/platform.h"

namespace zeltivor::text {

std::string boardLines(const Board& board) {
  std::string lines;
  for (int row = 1; row <= BoardRows; ++row) {
    std::string cells;
    for (int column = 1; column <= BoardColumns; ++column) {
      const char cell = board.cellAt(column, row);
      if (cell != HumanPiece && cell != ComputerPiece) continue;
      cells += (cells.empty() ? " " : ", ") + std::to_string(column) + ' ' + cell;
    }
    if (!cells.empty()) lines += "Row " + std::to_string(row) + ":" + cells + ".\n";
  }
  return lines;
}

TextNarrator::TextNarrator(std::ostream& out)
    : out_(out), announcer_([this](const std::string& announcement) { line(announcement); }) {}

void TextNarrator::attach(const GameView& game) {
  game_ = &game;
  announcer_.attach(game);
}

void TextNarrator::keyWaitBegins(const Screen& screen) {
  // The board before what is asked, so that the question is the last thing heard.
  tellBoardIfChanged();
  announcer_.keyWaitBegins(screen);
}

void TextNarrator::tellBoardIfChanged() {
  std::string lines = boardLines(game_->board());
  if (lines == boardTold_) return;
  // A new game's empty board goes without saying.
  if (!lines.empty()) write(lines);
  boardTold_ = std::move(lines);
}

void TextNarrator::line(const std::string& text) {
  write(text + '\n');
}

void TextNarrator::write(const std::string& text) {
  if (!writeError_) {
    errno = 0;
    if (!legendTold_) out_ << NarratorLegend << '\n';
    legendTold_ = true;
    out_ << text << std::flush;
    if (out_) return;
    writeError_ = errno;
  }
  throw ProgramStopped{};
}

}  // namespace zeltivor::text
