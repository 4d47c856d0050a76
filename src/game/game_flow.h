#pragma once

#include <cstddef>
#include <optional>

#include "board/board.h"
#include "game/game_options.h"
#include "game/game_position.h"
#include "opponent/weight_table.h"
#include "presentation/board_picture.h"
#include "presentation/title_pages.h"
#include "services/keys.h"
#include "services/machine.h"
#include "services/task.h"

namespace zeltivor {

enum class GameState {
  GameSetup,
  FirstMoverQuestion,
  HumanTurn,
  ComputerTurn,
  ReplayQuestion,
  Shutdown
};

// The column a key names at the player's turn: the number it starts with, rounded down, when
// that is a column of the board; 0 for every other key.
int columnNamedByKey(const Key& key);

// Every variable the program keeps for the whole run; a replay sets all of it back at once.
struct GameVariables {
  Board board;
  WeightTable weights;
  CheckerImages images;
  int moveColumn = 0;
  int moveRow = 0;
  Key pendingColumnKey;
  Key answerKey;
  int letterIndex = 0;
};

// The turn loop: from the first set-up to the end of the program.
class GameFlow {
 public:
  GameFlow(Machine& machine, GameOptions options) : machine_(machine), options_(options) {}
  // Picks up at a key wait of another run: the machine is set as it stood and the screen drawn
  // again as it was.
  GameFlow(Machine& machine, const GamePosition& position);

  // From the first set-up (or the position) to the end of the program, suspended at every wait
  // of the machine.
  Task<> run();
  GameState state() const { return state_; }
  const GameVariables& variables() const { return variables_; }
  const GameOptions& options() const { return options_; }
  // The position at the last key wait that found no key; empty before the first.
  const std::optional<GamePosition>& lastKeyWait() const { return lastKeyWait_; }
  // How many keys were typed and not taken when it was noted.
  std::size_t keysWaitingAtLastKeyWait() const { return keysWaitingAtLastKeyWait_; }

 private:
  Task<GameState> gameSetup();
  Task<GameState> firstMoverQuestion();
  Task<GameState> humanTurn();
  Task<GameState> computerTurn();
  Task<GameState> replayQuestion();
  void shutdown();
  // The rest of the position's wait, from its key on.
  Task<GameState> resumeWait(const GamePosition& position);
  Task<GameState> takeFirstMover(bool waitBegun);
  Task<GameState> takeColumn(bool waitBegun);
  Task<GameState> takeReplayAnswer(bool waitBegun);
  Task<Key> keyWait(KeyWait wait, bool waitBegun);
  void noteKeyWait(KeyWait wait, int titlePage, bool waitBegun);
  // The title pages from `start`, and the board set up after them.
  Task<GameState> titlePagesFrom(TitleStart start);
  void redraw(const GamePosition& position);

  // The computer's column, by the opponent the options name; 0 when every column is full.
  int chooseColumn();
  // Shows the outcome on the status line; the replay question follows.
  GameState announce(GameOutcome outcome);
  // Shows the move just placed falling and tells whether it completes four.
  Task<bool> dropCompletesFour(char piece);

  Machine& machine_;
  const GameOptions options_;
  GameVariables variables_;
  GameState state_ = GameState::GameSetup;
  TitleWaitNoter noteTitleWait_ = [this](int page, bool waitBegun) {
    noteKeyWait(KeyWait::TitlePage, page, waitBegun);
  };
  std::optional<GamePosition> resumed_;
  std::optional<GamePosition> lastKeyWait_;
  std::size_t keysWaitingAtLastKeyWait_ = 0;
  GameOutcome outcome_ = GameOutcome::HumanWins;
};

}  // namespace zeltivor
