#pragma once

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "board/board.h"
#include "game/run_watcher.h"
#include "platform/speech/spoken_announcer.h"

namespace zeltivor::text {

// Tells the game as plain lines, for a screen reader or a braille display: a legend first, then
// each announcement in the words that speech says it (the title pages, the questions, the
// player's own move with the computer's, the result, the board on F1), and at a key wait, before
// what is said there, the board
// when it has changed, a line for each row that holds a checker, its columns named: a
// synthesizer reads a row such as ". . . O X . . ." as letters without their columns. The board
// keeps the game's own letters: X the player's, O the computer's. Lines that cannot be written
// end the run: nobody would hear the rest of the game.
class TextNarrator final : public RunWatcher {
 public:
  explicit TextNarrator(std::ostream& out);

  void attach(const GameView& game) override;
  void keyWaitBegins(const Screen& screen) override;
  void keyTaken(const Key& key) override { announcer_.keyTaken(key); }
  void textRowChanged(int row, const Screen& screen) override {
    announcer_.textRowChanged(row, screen);
  }
  void programEnds(const Screen& screen) override { announcer_.programEnds(screen); }

  // The errno of the write that failed and ended the run, if one did.
  std::optional<int> writeError() const { return writeError_; }

 private:
  void tellBoardIfChanged();
  void line(const std::string& text);
  void write(const std::string& text);

  std::ostream& out_;
  speech::SpokenAnnouncer announcer_;
  const GameView* game_ = nullptr;
  std::string boardTold_;
  bool legendTold_ = false;
  std::optional<int> writeError_;
};

// Told once, before anything else: what the board's lines and letters mean.
inline constexpr std::string_view NarratorLegend =
    "Zeltivor in text mode. X is yours, O the computer's. At your turn the board is told row by "
    "row from the bottom, naming the columns 1 to 8 that hold a checker; F1 tells it again in "
    "words.";

// The board as the narrator tells it: "Row 1: 4 X, 5 O." for each row that holds a checker,
// from the bottom up; nothing for an empty board.
std::string boardLines(const Board& board);

}  // namespace zeltivor::text
