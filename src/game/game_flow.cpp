/*
 * Plays the game as a state machine of coroutines: run() calls the step of the current state, and
 * each step returns the next one. A step that asks something first draws its prompt and then hands
 * over to a second part that awaits the key. Before a fresh wait the whole position is noted, and
 * a GameFlow built from such a position redraws the screen and enters at that second part, so
 * nothing is asked twice. The steps share variables_, which a new game sets back, while the
 * options and the outcome live outside it.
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

// The state whose step contains the wait; the title pages belong to the set-up. A value outside
// the enumeration leads to Shutdown, so that a run cannot hang on it.
GameState stateAtWait(KeyWait wait) {
  switch (wait) {
    case KeyWait::TitlePage:
      return GameState::GameSetup;
    case KeyWait::FirstMover:
      return GameState::FirstMoverQuestion;
    case KeyWait::Column:
      return GameState::HumanTurn;
    case KeyWait::PlayAgain:
      return GameState::ReplayQuestion;
  }
  return GameState::Shutdown;
}

// Used by the live step and by redraw, so a resumed screen shows the same text in the same place.
// The same holds for the three prompts below.
void askWhoGoesFirst(Screen& screen) {
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 6);
  screen.printText("DO YOU WANT TO GO FIRST? (Y/N)");
}

void askForColumn(Screen& screen) {
  screen.clearStatusLine();
  printColumnLabels(screen);
}

void askToPlayAgain(Screen& screen) {
  // Written over the upper edge of the top row of holes; nothing is cleared first.
  screen.moveCursor(1, 15);
  screen.printTextLine("PLAY AGAIN?");
}

void announceOutcome(Screen& screen, GameOutcome outcome) {
  struct Announcement {
    int column;
    std::string_view text;
  };
  // Each text has its own start column, which keeps them around the same middle: 16 characters
  // from column 13 end at 28, 29 from column 6 end at 34, and 18 from column 12 end at 29.
  constexpr Announcement HumanWins{13, "Y O U  W I N !!!"};
  constexpr Announcement ComputerWins{6, "C O M P U T E R   W I N S !!!"};
  constexpr Announcement Tie{12, "T I E  G A M E ..."};
  const Announcement& shown = outcome == GameOutcome::HumanWins      ? HumanWins
                              : outcome == GameOutcome::ComputerWins ? ComputerWins
                                                                     : Tie;
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, shown.column);
  screen.printText(shown.text);
}

}  // namespace

// The range is tested while the number is still a float, since converting one that does not fit an
// int is undefined. A key reading 3.7 gives column 3; 0.5 rounds down to 0 and names none.
int columnNamedByKey(const Key& key) {
  const float column = std::floor(parseNumber(key));
  if (column < 1.0f || column > static_cast<float>(BoardColumns)) return 0;
  return static_cast<int>(column);
}

// The position is copied into resumed_, because run() uses it long after the caller's object may
// be gone. The board must be in place before redraw, which reads the checkers from variables_. The
// clock and the last tone are set at the end.
GameFlow::GameFlow(Machine& machine, const GamePosition& position)
    : machine_(machine), options_(position.options), resumed_(position) {
  variables_.board = position.board;
  outcome_ = position.outcome;
  state_ = stateAtWait(position.wait);
  redraw(position);
  machine_.random().resumeFrom(position.randomState);
  machine_.resumeAt(position.now, position.lastTone, position.waitBegun);
}

Task<> GameFlow::run() {
  // Finishes the interrupted wait once, before the loop; its result replaces the state set by the
  // constructor. The object must outlive the returned task, which works on its members at each
  // step.
  if (resumed_) state_ = co_await resumeWait(*resumed_);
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
      // Not reached, as the loop condition ends first; it keeps the switch complete.
      case GameState::Shutdown:
        break;
    }
  }
  shutdown();
}

// Skips the prompts, which redraw has already put on the screen, and passes on whether the wait
// had begun. The reference stays valid across suspensions because it refers to resumed_.
Task<GameState> GameFlow::resumeWait(const GamePosition& position) {
  switch (position.wait) {
    case KeyWait::TitlePage:
      co_return co_await titlePagesFrom(
          {.page = position.titlePage, .drawn = true, .waitBegun = position.waitBegun});
    case KeyWait::FirstMover:
      co_return co_await takeFirstMover(position.waitBegun);
    case KeyWait::Column:
      co_return co_await takeColumn(position.waitBegun);
    case KeyWait::PlayAgain:
      co_return co_await takeReplayAnswer(position.waitBegun);
  }
  co_return GameState::Shutdown;
}

Task<GameState> GameFlow::gameSetup() {
  // Setting up the screen comes first, as the mark is added to one of the images handed to it. A
  // new game runs all of this again, since the reset has taken the images and weights away.
  setUpScreen(machine_.screen(), variables_.images);
  if (options_.markedCheckers) markChecker(variables_.images.computerChecker);
  machine_.screen().selectPalette(GamePalette);
  loadWeightTable(variables_.weights, machine_.data());
  co_return co_await titlePagesFrom({});
}

// The title pages wait for keys on their own and report those waits through noteTitleWait_. The
// board is set up after them, so a position noted at a title page holds the board as a program
// reset leaves it; decodePosition relies on this.
Task<GameState> GameFlow::titlePagesFrom(TitleStart start) {
  co_await showTitlePages(machine_, variables_.letterIndex, noteTitleWait_, start);
  variables_.board.resetBoard();
  co_return GameState::FirstMoverQuestion;
}

Task<GameState> GameFlow::firstMoverQuestion() {
  askWhoGoesFirst(machine_.screen());
  co_return co_await takeFirstMover(false);
}

Task<GameState> GameFlow::takeFirstMover(bool waitBegun) {
  variables_.answerKey = co_await keyWait(KeyWait::FirstMover, waitBegun);
  // Just N or n gives the computer the first move; any other key counts as yes.
  co_return isNo(variables_.answerKey) ? GameState::ComputerTurn : GameState::HumanTurn;
}

Task<GameState> GameFlow::humanTurn() {
  // Catches the tie when the computer has filled the last cell. If the human fills it, the
  // computer's turn finds no column and announces the tie.
  if (variables_.board.boardFull()) co_return announce(GameOutcome::Tie);
  askForColumn(machine_.screen());
  co_return co_await takeColumn(false);
}

Task<GameState> GameFlow::takeColumn(bool waitBegun) {
  Board& board = variables_.board;
  variables_.pendingColumnKey = co_await keyWait(KeyWait::Column, waitBegun);
  const int column = columnNamedByKey(variables_.pendingColumnKey);
  variables_.pendingColumnKey.clear();
  // An invalid key or a full column starts the turn over; rewriting the labels is the only sign.
  if (column == 0) co_return GameState::HumanTurn;
  variables_.moveColumn = column;
  // Tested before anything is placed, so a refused move leaves the board as it was.
  if (!board.columnHasRoom(variables_.moveColumn)) co_return GameState::HumanTurn;
  // The checker is on the board before its fall is shown; the animation and the scan both use the
  // row found here.
  variables_.moveRow = board.placeChecker(variables_.moveColumn, HumanPiece);
  if (co_await dropCompletesFour(HumanPiece)) co_return announce(GameOutcome::HumanWins);
  co_return GameState::ComputerTurn;
}

Task<GameState> GameFlow::computerTurn() {
  Board& board = variables_.board;
  // Row 25 keeps what it showed while the computer thinks.
  variables_.moveColumn = chooseColumn();
  // Column 0 means that no column has room, so nothing may be placed.
  if (variables_.moveColumn == 0) co_return announce(GameOutcome::Tie);
  Screen& screen = machine_.screen();
  screen.clearStatusLine();
  screen.moveCursor(StatusLineRow, 7);
  screen.printText("COMPUTER PICKS COLUMN ");
  screen.printNumber(variables_.moveColumn);
  variables_.moveRow = board.placeChecker(variables_.moveColumn, ComputerPiece);
  if (co_await dropCompletesFour(ComputerPiece)) co_return announce(GameOutcome::ComputerWins);
  co_return GameState::HumanTurn;
}

int GameFlow::chooseColumn() {
  const Board& board = variables_.board;
  if (options_.opponent == Opponent::Strong) return chooseStrongColumn(board, ComputerPiece);
  // The classic opponent alone is handed the weights and the machine's random generator.
  return chooseComputerColumn(board, variables_.weights, machine_.random());
}

Task<GameState> GameFlow::replayQuestion() {
  askToPlayAgain(machine_.screen());
  co_return co_await takeReplayAnswer(false);
}

Task<GameState> GameFlow::takeReplayAnswer(bool waitBegun) {
  variables_.answerKey = co_await keyWait(KeyWait::PlayAgain, waitBegun);
  // Here any key but Y or y ends the program, the reverse of the first question, where a stray key
  // counts as yes.
  if (!isYes(variables_.answerKey)) co_return GameState::Shutdown;
  resetProgramState(machine_, variables_);
  co_return GameState::GameSetup;
}

void GameFlow::shutdown() {
  machine_.screen().clearScreen();
  machine_.screen().leaveGraphicsMode();
  machine_.exitProgram();
}

GameState GameFlow::announce(GameOutcome outcome) {
  // Must be kept before the next wait, as noteKeyWait copies it into the position and redraw needs
  // it to show the right announcement.
  outcome_ = outcome;
  announceOutcome(machine_.screen(), outcome);
  return GameState::ReplayQuestion;
}

// Waits for the fall to finish, so that a win is announced after the checker has landed. Scanning
// the lines through this one cell is enough: a four made by an earlier move would have ended the
// game then.
Task<bool> GameFlow::dropCompletesFour(char piece) {
  co_await animateDrop(machine_, variables_.board, variables_.images, variables_.moveColumn,
                       variables_.moveRow);
  co_return completesFour(
      scanLines(variables_.board, variables_.moveColumn, variables_.moveRow, piece));
}

Task<Key> GameFlow::keyWait(KeyWait wait, bool waitBegun) {
  // Noted before the key is taken, so the position shows the game as the key will find it. A wait
  // that had already begun is not noted again.
  if (!waitBegun) noteKeyWait(wait, 0, false);
  co_return co_await machine_.waitForKey(waitBegun);
}

// The outcome of an earlier game may still be in outcome_, so it is copied for the PlayAgain wait
// alone. Other waits get a fixed value, since decodePosition refuses a stray outcome there.
void GameFlow::noteKeyWait(KeyWait wait, int titlePage, bool waitBegun) {
  lastKeyWait_ = GamePosition{
      .wait = wait,
      .titlePage = titlePage,
      .waitBegun = waitBegun,
      .outcome = wait == KeyWait::PlayAgain ? outcome_ : GameOutcome::HumanWins,
      .board = variables_.board,
      .randomState = machine_.random().state(),
      .options = options_,
      .palette = machine_.screen().palette(),
      .now = machine_.now(),
      .lastTone = machine_.lastTone(),
  };
  keysWaitingAtLastKeyWait_ = machine_.keysWaiting();
}

// Everything on the screen at a key wait follows from the position: the set-up, the title pages
// written into the holes, the checkers resting and the wait's own text.
void GameFlow::redraw(const GamePosition& position) {
  // Draws on a screen of its own and hands it to the machine in one piece at the end.
  Screen screen;
  setUpScreen(screen, variables_.images);
  if (options_.markedCheckers) markChecker(variables_.images.computerChecker);
  screen.selectPalette(GamePalette);
  loadWeightTable(variables_.weights, machine_.data());
  const bool atTitle = position.wait == KeyWait::TitlePage;
  // Pages are drawn over one another in order: a wait at page 2 needs pages 0, 1 and 2. Later
  // waits need them all, because their letters stay in the holes.
  const int lastPage = atTitle ? position.titlePage : static_cast<int>(TitlePageTexts.size()) - 1;
  for (int page = 0; page <= lastPage; ++page) {
    // Each page counts its letters from 0. At a title page the count left by the last page drawn
    // is kept; for other waits it is cleared below.
    variables_.letterIndex = 0;
    drawTitlePage(screen, TitlePageTexts[page], variables_.letterIndex);
  }
  if (!atTitle) variables_.letterIndex = 0;
  const Board& board = variables_.board;
  for (int column = 1; !atTitle && column <= BoardColumns; ++column) {
    for (int row = 1; row <= board.columnHeight(column); ++row) {
      drawRestingChecker(screen, board, variables_.images, column, row);
    }
  }
  switch (position.wait) {
    case KeyWait::TitlePage:
      break;
    case KeyWait::FirstMover:
      askWhoGoesFirst(screen);
      break;
    case KeyWait::Column:
      askForColumn(screen);
      break;
    case KeyWait::PlayAgain:
      announceOutcome(screen, position.outcome);
      askToPlayAgain(screen);
      break;
  }
  // Comes last, because the drawing above selected the game's palette and the position may have
  // been noted under another.
  screen.selectPalette(position.palette);
  machine_.showScreen(screen);
}

}  // namespace zeltivor
