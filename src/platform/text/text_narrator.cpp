#include "platform/text/text_narrator.h"

#include <cerrno>
#include <utility>

#include "game/game_view.h"
#include "platform/speech/spoken_wording.h"
#include "services/platform.h"

namespace zeltivor::text {

std::string boardLines(const Board& board) {
  constexpr char Letters[] = {HumanPiece, ComputerPiece};
  std::string lines;
  for (const std::string& row : speech::rowsHoldingCheckers(
           board, {std::string_view(&Letters[0], 1), std::string_view(&Letters[1], 1)})) {
    lines += row + '\n';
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
