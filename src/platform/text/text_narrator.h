#pragma once

#include <map>
#include <optional>
#include <ostream>
#include <string>

#include "board/board.h"
#include "game/run_watcher.h"

namespace zeltivor::text {

// Tells the game as plain lines, for a screen reader or a braille display: the words of each
// title page, each text of the status line and of the top row once it has settled (a row
// rewritten before anything else happens is told as it ends up), and after every move the
// board as eight rows under a column header, '.' empty, 'O' the player's, 'X' the computer's.
// Lines that cannot be written end the run: nobody would hear the rest of the game.
class TextNarrator final : public RunWatcher {
 public:
  explicit TextNarrator(std::ostream& out) : out_(out) {}

  void attach(const GameView& game) override { game_ = &game; }
  void keyWaitBegins(const Screen& screen) override;
  void textRowChanged(int row, const Screen& screen) override;
  void toneRequested(int frequencyHz, int durationIn32ndTicks) override;
  void programEnds(const Screen& screen) override;

  // The errno of the write that failed and ended the run, if one did.
  std::optional<int> writeError() const { return writeError_; }

 private:
  void tellSettledRows();
  void tellBoardIfMoved();
  void line(const std::string& text);
  void write(const std::string& text);

  std::ostream& out_;
  const GameView* game_ = nullptr;
  std::map<int, std::string> unsettled_;  // by row
  int checkersTold_ = 0;
  std::optional<int> writeError_;
};

// The board as the narrator writes it: the column header, then the rows from the top.
std::string boardLines(const Board& board);

}  // namespace zeltivor::text
