#pragma once

#include "board/board.h"
#include "game/game_options.h"
#include "opponent/weight_table.h"
#include "presentation/board_picture.h"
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

  // From the first set-up to the end of the program, suspended at every wait of the machine.
  Task<> run();
  GameState state() const { return state_; }
  const GameVariables& variables() const { return variables_; }
  const GameOptions& options() const { return options_; }

 private:
  Task<GameState> gameSetup();
  Task<GameState> firstMoverQuestion();
  Task<GameState> humanTurn();
  Task<GameState> computerTurn();
  Task<GameState> replayQuestion();
  void shutdown();

  // The computer's column, by the opponent the options name; 0 when every column is full.
  int chooseColumn();
  GameState announceOnStatusLine(int column, std::string_view text);
  // Shows the move just placed falling and tells whether it completes four.
  Task<bool> dropCompletesFour(char piece);

  Machine& machine_;
  const GameOptions options_;
  GameVariables variables_;
  GameState state_ = GameState::GameSetup;
};

}  // namespace zeltivor
