/*
 * Runs the game as a loop over states: a coroutine plays the current state, suspends while it
 * waits for keys or the animation, and returns the state to go to next. The handlers share
 * variables_: a turn stores the move's column and row there and places the checker, and
 * dropCompletesFour reads them back for the animation and the line scan. Wins and ties lead to the
 * replay question, whose answer either resets the variables for a new set-up or ends the loop and
 * shuts the screen down.
 */
#include "game/game_flow.h"

#include <cmath>

#include "board/line_scan.h"
#include "opponent/computer_move.h"
#include "opponent/strong_move.h"
#include "presentation/drop_animation.h"
#include "presentation/title_pages.h"
#include "services/numbers.h"

namespace zeltivor {

namespace {

constexpr int GamePalette = 2;

bool isYes(const Key& key) {
  return key == "Y" || key == "y";
}
bool isNo(const Key& key) {
  return key == "N" || key == "n";
}

}  // namespace

int columnNamedByKey(const Key& key) {
  // Rounding comes before the range test: 8.9 becomes column 8, while 0.5 becomes 0 and is
  // refused. Testing the range as a float keeps a huge number away from the conversion to int.
  const float column = std::floor(parseNumber(key));
  if (column < 1.0f || column > static_cast<float>(BoardColumns)) return 0;
  return static_cast<int>(column);
}

Task<> GameFlow::run() {
  while (state_ != GameState::Shutdown) {
    switch (state_) {
      case GameState::GameSetup:
        state_ = co_await gameSetup();
        break;
      case GameState::FirstMoverQuestion:
        state_ = co_await firstMoverQuestion();
        break;
      case GameState::HumanTurn:
        state_ = co_await humanTurn();
        break;
      case GameState::ComputerTurn:
        state_ = co_await computerTurn();
        break;
      case GameState::ReplayQuestion:
        state_ = co_await replayQuestion();
        break;
      case GameState::Shutdown:
        break;
    }
  }
  shutdown();
}

Task<GameState> GameFlow::gameSetup() {
  setUpScreen(machine_.screen(), variables_.images);
  // The mark goes onto the image handed to setUpScreen just before, so it has to follow that call.
  if (options_.markedCheckers) markChecker(variables_.images.computerChecker);
  machine_.screen().selectPalette(GamePalette);
  loadWeightTable(variables_.weights, machine_.data());
  co_await showTitlePages(machine_, variables_.letterIndex);
  variables_.board.resetBoard();
  co_return GameState::FirstMoverQuestion;
}

Task<GameState> GameFlow::firstMoverQuestion() {
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 6);
  screen.printText("DO YOU WANT TO GO FIRST? (Y/N)");
  variables_.answerKey = co_await machine_.waitForKey();
  // Only N or n gives the computer the first move; another key, Enter for instance, lets the
  // player begin.
  co_return isNo(variables_.answerKey) ? GameState::ComputerTurn : GameState::HumanTurn;
}

Task<GameState> GameFlow::humanTurn() {
  Board& board = variables_.board;
  // Checked before waiting for a key: on a full board no column could be accepted, and the turn
  // would start over without end.
  if (board.boardFull()) co_return announceOnStatusLine(12, "T I E  G A M E ...");
  machine_.screen().clearStatusLine();
  printColumnLabels(machine_.screen());
  variables_.pendingColumnKey = co_await machine_.waitForKey();
  const int column = columnNamedByKey(variables_.pendingColumnKey);
  variables_.pendingColumnKey.clear();
  // An invalid key or a full column starts the turn over; rewriting the labels is the only sign.
  if (column == 0) co_return GameState::HumanTurn;
  variables_.moveColumn = column;
  // placeChecker requires a column with room, so a full one must be turned away first.
  if (!board.columnHasRoom(variables_.moveColumn)) co_return GameState::HumanTurn;
  variables_.moveRow = board.placeChecker(variables_.moveColumn, HumanPiece);
  if (co_await dropCompletesFour(HumanPiece)) {
    co_return announceOnStatusLine(13, "Y O U  W I N !!!");
  }
  co_return GameState::ComputerTurn;
}

Task<GameState> GameFlow::computerTurn() {
  Board& board = variables_.board;
  // Row 25 keeps what it showed while the computer thinks.
  variables_.moveColumn = chooseColumn();
  // Column 0 means that no column has room, and it must not reach placeChecker, which counts from
  // 1.
  if (variables_.moveColumn == 0) co_return announceOnStatusLine(12, "T I E  G A M E ...");
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 7);
  screen.printText("COMPUTER PICKS COLUMN ");
  screen.printNumber(variables_.moveColumn);
  variables_.moveRow = board.placeChecker(variables_.moveColumn, ComputerPiece);
  if (co_await dropCompletesFour(ComputerPiece)) {
    co_return announceOnStatusLine(6, "C O M P U T E R   W I N S !!!");
  }
  co_return GameState::HumanTurn;
}

int GameFlow::chooseColumn() {
  const Board& board = variables_.board;
  // The strong player is given neither the weights nor the random generator, so its choice does
  // not move the random sequence on.
  if (options_.opponent == Opponent::Strong) return chooseStrongColumn(board, ComputerPiece);
  return chooseComputerColumn(board, variables_.weights, machine_.random());
}

Task<GameState> GameFlow::replayQuestion() {
  Screen& screen = machine_.screen();
  // Written over the upper edge of the top row of holes; nothing is cleared first.
  screen.moveCursor(1, 15);
  screen.printTextLine("PLAY AGAIN?");
  variables_.answerKey = co_await machine_.waitForKey();
  // The reverse of the first question: here only Y or y goes on, and other keys end the program.
  if (!isYes(variables_.answerKey)) co_return GameState::Shutdown;
  resetProgramState(machine_, variables_);
  co_return GameState::GameSetup;
}

void GameFlow::shutdown() {
  machine_.screen().clearScreen();
  machine_.screen().leaveGraphicsMode();
  machine_.exitProgram();
}

GameState GameFlow::announceOnStatusLine(int column, std::string_view text) {
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, column);
  screen.printText(text);
  return GameState::ReplayQuestion;
}

Task<bool> GameFlow::dropCompletesFour(char piece) {
  // The move must already be on the board and in moveColumn and moveRow, as both the animation and
  // the scan take it from there.
  co_await animateDrop(machine_, variables_.board, variables_.images, variables_.moveColumn,
                       variables_.moveRow);
  co_return completesFour(
      scanLines(variables_.board, variables_.moveColumn, variables_.moveRow, piece));
}

}  // namespace zeltivor
