#include "run_model.h"

#include "board/board.h"
#include "board/line_scan.h"
#include "opponent/computer_move.h"
#include "platform/headless/key_script.h"
#include "presentation/title_pages.h"
#include "services/data_reader.h"

namespace zeltivor {

namespace {

Key digitKey(int digit) {
  return ordinaryKey(static_cast<char>('0' + digit));
}

}  // namespace

RunModel::RunModel(std::uint32_t playerSeed) : player_(playerSeed) {
  DataReader data(builtInWeightLines());
  loadWeightTable(weights_, data);
}

int RunModel::typeHumanMove(const Board& board, std::vector<Key>& keys) {
  std::uniform_int_distribution<int> digit(0, 9);
  for (;;) {
    const int column = digit(player_);
    keys.push_back(digitKey(column));
    if (column >= 1 && column <= BoardColumns && board.columnHasRoom(column)) return column;
  }
}

PlannedGame RunModel::planGame(bool last) {
  PlannedGame game;
  for (std::size_t page = 0; page < TitlePageTexts.size(); ++page) {
    game.keys.push_back(ordinaryKey(' '));
  }
  const bool humanFirst = std::bernoulli_distribution(0.5)(player_);
  game.keys.push_back(ordinaryKey(humanFirst ? 'Y' : 'N'));

  Board board;
  board.resetBoard();
  bool humanToMove = humanFirst;
  for (;;) {
    if (humanToMove) {
      if (board.boardFull()) break;  // a tie
      const int column = typeHumanMove(board, game.keys);
      const int row = board.placeChecker(column, HumanPiece);
      if (completesFour(scanLines(board, column, row, HumanPiece))) {
        game.result = GameResult::HumanWins;
        break;
      }
    } else {
      const int column = chooseComputerColumn(board, weights_, computerRandom_);
      if (column == 0) break;  // a tie
      game.computerColumns.push_back(column);
      const int row = board.placeChecker(column, ComputerPiece);
      if (completesFour(scanLines(board, column, row, ComputerPiece))) {
        game.result = GameResult::ComputerWins;
        break;
      }
    }
    humanToMove = !humanToMove;
  }
  game.keys.push_back(ordinaryKey(last ? 'N' : 'Y'));
  game.randomStateAfter = computerRandom_.state();
  return game;
}

std::string keyScriptOfRun(int games) {
  RunModel model;
  std::string script;
  for (int game = 1; game <= games; ++game) {
    for (const Key& key : model.planGame(game == games).keys) script += headless::formatKey(key);
  }
  return script;
}

}  // namespace zeltivor
