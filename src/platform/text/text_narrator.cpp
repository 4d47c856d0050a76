#include "platform/text/text_narrator.h"

#include <cerrno>

#include "game/game_view.h"
#include "presentation/title_pages.h"
#include "services/platform.h"
#include "services/screen.h"

namespace zeltivor::text {

namespace {

constexpr int TopRow = 1;

int checkersOn(const Board& board) {
  int count = 0;
  for (int column = 1; column <= BoardColumns; ++column) count += board.columnHeight(column);
  return count;
}

char cellMark(char cell) {
  if (cell == HumanPiece) return 'O';
  if (cell == ComputerPiece) return 'X';
  return '.';
}

}  // namespace

std::string boardLines(const Board& board) {
  std::string lines = "1 2 3 4 5 6 7 8\n";
  for (int row = BoardRows; row >= 1; --row) {
    for (int column = 1; column <= BoardColumns; ++column) {
      lines += cellMark(board.cellAt(column, row));
      lines += column < BoardColumns ? ' ' : '\n';
    }
  }
  return lines;
}

void TextNarrator::keyWaitBegins(const Screen& screen) {
  // A title page is told before its prompt, once all its letters are in their holes.
  if (game_->state() == GameState::GameSetup) {
    if (const std::string words = titlePageWords(screen); !words.empty()) line(words);
  }
  tellSettledRows();
  tellBoardIfMoved();
}

void TextNarrator::textRowChanged(int row, const Screen& screen) {
  if (row != TopRow && row != StatusLineRow) return;
  if (!unsettled_.contains(row)) tellSettledRows();
  tellBoardIfMoved();
  unsettled_[row] = screen.rowWords(row);
}

void TextNarrator::toneRequested(int /*frequencyHz*/, int /*durationIn32ndTicks*/) {
  tellSettledRows();
}

void TextNarrator::programEnds(const Screen& /*screen*/) {
  tellSettledRows();
}

void TextNarrator::tellSettledRows() {
  for (const auto& [row, text] : unsettled_) {
    if (!text.empty()) line(text);
  }
  unsettled_.clear();
}

void TextNarrator::tellBoardIfMoved() {
  const Board& board = game_->board();
  const int checkers = checkersOn(board);
  if (checkers > checkersTold_) write(boardLines(board));
  checkersTold_ = checkers;
}

void TextNarrator::line(const std::string& text) {
  write(text + '\n');
}

void TextNarrator::write(const std::string& text) {
  if (!writeError_) {
    errno = 0;
    out_ << text << std::flush;
    if (out_) return;
    writeError_ = errno;
  }
  throw ProgramStopped{};
}

}  // namespace zeltivor::text
