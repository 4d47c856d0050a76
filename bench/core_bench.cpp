// The opponents' hot paths: one line scan, and a whole choice of each opponent on boards of
// every stage.
#include <benchmark/benchmark.h>

#include <array>
#include <string_view>

#include "board/line_scan.h"
#include "opponent/computer_move.h"
#include "opponent/strong_move.h"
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

// One move of each opponent on the same boards: openings and middle games, the prefixes of a
// real 64-move tie, whoever is to move playing. The classic choice is the fair reference.
constexpr std::string_view TiedGame =
    "7738457812846566655743235444166543336511317737711222221265488888";

Board openingOrMiddleGame(int moves) {
  return boardAfterMoves(TiedGame.substr(0, static_cast<std::size_t>(moves)));
}

char pieceToMove(int moves) {
  return moves % 2 == 0 ? HumanPiece : ComputerPiece;
}

void strongMove(benchmark::State& state) {
  const int moves = static_cast<int>(state.range(0));
  const Board board = openingOrMiddleGame(moves);
  for (auto _ : state) {
    benchmark::DoNotOptimize(chooseStrongColumn(board, pieceToMove(moves)));
  }
}

void classicMove(benchmark::State& state) {
  const Board board = openingOrMiddleGame(static_cast<int>(state.range(0)));
  computerChoice(state, board);
}

void boardsOfEveryStage(benchmark::internal::Benchmark* benchmark) {
  benchmark->ArgName("moves");
  for (const int moves : {0, 1, 2, 4, 7, 10, 16, 20, 24, 30, 36, 44}) benchmark->Arg(moves);
}
BENCHMARK(strongMove)->Apply(boardsOfEveryStage)->Unit(benchmark::kMillisecond);
BENCHMARK(classicMove)->Apply(boardsOfEveryStage)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace zeltivor
