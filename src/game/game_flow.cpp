#include "game/game_flow.h"

#include <cmath>

#include "board/line_scan.h"
#include "opponent/computer_move.h"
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
  const float column = std::floor(parseNumber(key));
  if (column < 1.0f || column > static_cast<float>(BoardColumns)) return 0;
  return static_cast<int>(column);
}

void GameFlow::run() {
  while (state_ != GameState::Shutdown) {
    switch (state_) {
      case GameState::GameSetup:
        state_ = gameSetup();
        break;
      case GameState::FirstMoverQuestion:
        state_ = firstMoverQuestion();
        break;
      case GameState::HumanTurn:
        state_ = humanTurn();
        break;
      case GameState::ComputerTurn:
        state_ = computerTurn();
        break;
      case GameState::ReplayQuestion:
        state_ = replayQuestion();
        break;
      case GameState::Shutdown:
        break;
    }
  }
  shutdown();
}

GameState GameFlow::gameSetup() {
  setUpScreen(machine_.screen(), variables_.images);
  machine_.screen().selectPalette(GamePalette);
  loadWeightTable(variables_.weights, machine_.data());
  showTitlePages(machine_, variables_.letterIndex);
  variables_.board.resetBoard();
  return GameState::FirstMoverQuestion;
}

GameState GameFlow::firstMoverQuestion() {
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 6);
  screen.printText("DO YOU WANT TO GO FIRST? (Y/N)");
  variables_.answerKey = machine_.waitForKey();
  return isNo(variables_.answerKey) ? GameState::ComputerTurn : GameState::HumanTurn;
}

GameState GameFlow::humanTurn() {
  Board& board = variables_.board;
  if (board.boardFull()) return announceOnStatusLine(12, "T I E  G A M E ...");
  machine_.screen().clearStatusLine();
  printColumnLabels(machine_.screen());
  variables_.pendingColumnKey = machine_.waitForKey();
  const int column = columnNamedByKey(variables_.pendingColumnKey);
  variables_.pendingColumnKey.clear();
  // An invalid key or a full column starts the turn over; rewriting the labels is the only sign.
  if (column == 0) return GameState::HumanTurn;
  variables_.moveColumn = column;
  if (!board.columnHasRoom(variables_.moveColumn)) return GameState::HumanTurn;
  variables_.moveRow = board.placeChecker(variables_.moveColumn, HumanPiece);
  if (dropCompletesFour(HumanPiece)) return announceOnStatusLine(13, "Y O U  W I N !!!");
  return GameState::ComputerTurn;
}

GameState GameFlow::computerTurn() {
  Board& board = variables_.board;
  // Row 25 keeps what it showed while the computer thinks.
  variables_.moveColumn = chooseComputerColumn(board, variables_.weights, machine_.random());
  if (variables_.moveColumn == 0) return announceOnStatusLine(12, "T I E  G A M E ...");
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 7);
  screen.printText("COMPUTER PICKS COLUMN ");
  screen.printNumber(variables_.moveColumn);
  variables_.moveRow = board.placeChecker(variables_.moveColumn, ComputerPiece);
  if (dropCompletesFour(ComputerPiece)) {
    return announceOnStatusLine(6, "C O M P U T E R   W I N S !!!");
  }
  return GameState::HumanTurn;
}

GameState GameFlow::replayQuestion() {
  Screen& screen = machine_.screen();
  // Written over the upper edge of the top row of holes; nothing is cleared first.
  screen.moveCursor(1, 15);
  screen.printTextLine("PLAY AGAIN?");
  variables_.answerKey = machine_.waitForKey();
  if (!isYes(variables_.answerKey)) return GameState::Shutdown;
  resetProgramState(machine_, variables_);
  return GameState::GameSetup;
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

bool GameFlow::dropCompletesFour(char piece) {
  animateDrop(machine_, variables_.board, variables_.images, variables_.moveColumn,
              variables_.moveRow);
  return completesFour(
      scanLines(variables_.board, variables_.moveColumn, variables_.moveRow, piece));
}

}  // namespace zeltivor
