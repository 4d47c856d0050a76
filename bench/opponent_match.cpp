// Games of the strong player against the game's own weights, half with each side first, the
// weights' player drawing from a different random start in every game. The moves go through
// the game's own board and line scan; the strong player takes the human's side. With
// --random-openings N the weights' player makes its first N moves in random columns, so that
// the games begin from many openings rather than the few that the weights' ties lead to, while
// the strong player still makes every move of its own.
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <random>
#include <set>
#include <string_view>
#include <vector>

#include "board/line_scan.h"
#include "opponent/computer_move.h"
#include "opponent/strong_move.h"
#include "opponent/weight_table.h"

namespace zeltivor {
namespace {

constexpr char Strong = HumanPiece;
constexpr char Classic = ComputerPiece;

enum class Result { StrongWins, ClassicWins, Tie };

// How a game ended and its columns, both sides in turn.
struct Game {
  Result result = Result::Tie;
  std::vector<int> columns;
};

struct Tally {
  int strongWins = 0;
  int classicWins = 0;
  int ties = 0;
  void add(Result result) {
    if (result == Result::StrongWins) ++strongWins;
    if (result == Result::ClassicWins) ++classicWins;
    if (result == Result::Tie) ++ties;
  }
  int games() const { return strongWins + classicWins + ties; }
};

WeightTable builtInWeights() {
  WeightTable weights;
  DataReader data(builtInWeightLines());
  loadWeightTable(weights, data);
  return weights;
}

// A random start spread over the generator's states, the same for the same game number.
std::uint32_t randomStartOf(int game) {
  return (static_cast<std::uint32_t>(game) * 2654435761u >> 8) % RandomGenerator::StateCount;
}

// The rules of the match: how many games, how many of the weights' player's first moves are
// random, and the strong player's budget.
struct Match {
  int games = 1000;
  int randomOpenings = 0;  // of the weights' player
  std::int64_t nodeBudget = StrongNodeBudget;
};

// A random column with room, for an opening.
int randomColumn(const Board& board, std::mt19937& opening) {
  int column = 0;
  do {
    column = std::uniform_int_distribution<int>(1, BoardColumns)(opening);
  } while (!board.columnHasRoom(column));
  return column;
}

// As the game plays a turn: a full board at its start is a tie, four in a row after it a win.
Game playGame(int number, const Match& match, const WeightTable& weights) {
  Game game;
  Board board;
  board.resetBoard();
  RandomGenerator random;
  random.resumeFrom(randomStartOf(number));
  std::mt19937 opening(static_cast<unsigned>(number));
  char mover = number % 2 == 0 ? Strong : Classic;
  int classicMoves = 0;
  for (;;) {
    if (board.boardFull()) return game;
    const bool atRandom = mover == Classic && classicMoves++ < match.randomOpenings;
    const int column = atRandom          ? randomColumn(board, opening)
                       : mover == Strong ? chooseStrongColumn(board, Strong, match.nodeBudget)
                                         : chooseComputerColumn(board, weights, random);
    const int row = board.placeChecker(column, mover);
    game.columns.push_back(column);
    if (completesFour(scanLines(board, column, row, mover))) {
      game.result = mover == Strong ? Result::StrongWins : Result::ClassicWins;
      return game;
    }
    mover = mover == Strong ? Classic : Strong;
  }
}

void print(std::string_view title, const Tally& tally) {
  std::cout << title << ": " << tally.games() << " games, strong wins " << tally.strongWins
            << ", classic wins " << tally.classicWins << ", ties " << tally.ties << '\n';
}

std::optional<Match> matchOf(int argc, char** argv) {
  Match match;
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const int value = std::atoi(argv[i + 1]);
    if (option == "--games") {
      match.games = value;
    } else if (option == "--random-openings") {
      match.randomOpenings = value;
    } else if (option == "--nodes") {
      match.nodeBudget = std::atoll(argv[i + 1]);
    } else {
      return std::nullopt;
    }
  }
  const bool valid = argc % 2 == 1 && match.games >= 2 && match.games % 2 == 0 &&
                     match.randomOpenings >= 0 && match.nodeBudget > 0;
  return valid ? std::optional(match) : std::nullopt;
}

}  // namespace
}  // namespace zeltivor

int main(int argc, char** argv) {
  using namespace zeltivor;
  const std::optional<Match> match = matchOf(argc, argv);
  if (!match) {
    std::cerr << "usage: opponent_match [--games EVEN-NUMBER] [--random-openings N] [--nodes N]"
                 "  (1000 games, no random openings by default)\n";
    return 2;
  }
  const int total = match->games;
  const WeightTable weights = builtInWeights();
  Tally first;
  Tally second;
  std::set<std::vector<int>> distinct;
  const auto start = std::chrono::steady_clock::now();
  for (int game = 0; game < total; ++game) {
    const Game played = playGame(game, *match, weights);
    (game % 2 == 0 ? first : second).add(played.result);
    if (played.result == Result::ClassicWins) {
      std::cout << "lost game " << game << ", its columns: ";
      for (const int column : played.columns) std::cout << column;
      std::cout << '\n';
    }
    distinct.insert(played.columns);
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  print("strong first ", first);
  print("strong second", second);
  const int wins = first.strongWins + second.strongWins;
  const int losses = first.classicWins + second.classicWins;
  std::cout << "strong wins " << wins << " of " << total << " (" << 100.0 * wins / total
            << " %), loses " << losses << "; " << distinct.size() << " different games; " << seconds
            << " s\n";
  // Never a loss, and at least 95 % won.
  return losses == 0 && wins * 100 >= total * 95 ? 0 : 1;
}
