// The opponent's hot paths: one line scan, and a whole choice on boards of every stage.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "board/line_scan.h"
#include "opponent/computer_move.h"
#include "opponent/weight_table.h"

namespace zeltivor {
namespace {

// Checkers dropped in turn, the human first, into the columns listed.
Board boardAfterMoves(std::string_view columns) {
  Board board;
  board.resetBoard();
  char piece = HumanPiece;
  for (const char column : columns) {
    board.placeChecker(column - '0', piece);
    piece = piece == HumanPiece ? ComputerPiece : HumanPiece;
  }
  return board;
}

// Each column's checkers from the bottom up.
Board boardWithColumns(const std::array<std::string_view, BoardColumns>& columns) {
  Board board;
  board.resetBoard();
  for (int column = 1; column <= BoardColumns; ++column) {
    for (const char piece : columns[column - 1]) board.placeChecker(column, piece);
  }
  return board;
}

// The first 20 moves of a real 41-move game.
const Board MidGame = boardAfterMoves("77285643555626622737");
// 60 checkers, no four in a row anywhere, the computer to move; four columns have room and
// none of them ends the choice early, so all four are scored in full.
const Board NearlyFull = boardWithColumns(
    {"XXOOXXX", "OOOXOOXO", "OXXOOXO", "XOXOOOXX", "OOXOXXX", "OXOXOXXO", "XXOOOXO", "XOXXXOXO"});
const Board Empty = boardAfterMoves("");

const WeightTable& builtInWeights() {
  static const WeightTable weights = [] {
    WeightTable table;
    DataReader data(builtInWeightLines());
    loadWeightTable(table, data);
    return table;
  }();
  return weights;
}

void lineScanOfOneCell(benchmark::State& state) {
  const int column = static_cast<int>(state.range(0));
  const int row = MidGame.columnHeight(column) + 1;
  for (auto _ : state) {
    benchmark::DoNotOptimize(scanLines(MidGame, column, row, ComputerPiece));
  }
}
// A cell in the middle of the mid-game board and one at its edge.
BENCHMARK(lineScanOfOneCell)->ArgName("column")->Arg(4)->Arg(1);

void computerChoice(benchmark::State& state, const Board& board) {
  const WeightTable& weights = builtInWeights();
  RandomGenerator random;
  for (auto _ : state) {
    benchmark::DoNotOptimize(chooseComputerColumn(board, weights, random));
  }
}
BENCHMARK_CAPTURE(computerChoice, empty, Empty);
BENCHMARK_CAPTURE(computerChoice, mid_game, MidGame);
BENCHMARK_CAPTURE(computerChoice, nearly_full, NearlyFull);

}  // namespace
}  // namespace zeltivor
