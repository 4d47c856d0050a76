#pragma once

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "board/board.h"
#include "opponent/weight_table.h"
#include "services/keys.h"
#include "services/random.h"

namespace zeltivor {

enum class GameResult { HumanWins, ComputerWins, Tie };

// One game as a player types it, from the first title page to the answer at PLAY AGAIN?, and
// what the game must show for it.
struct PlannedGame {
  std::vector<Key> keys;
  std::vector<int> computerColumns;
  GameResult result = GameResult::Tie;
  std::uint32_t randomStateAfter = 0;  // the computer's generator once the game is over
};

// Plans the games of one long run, each joined to the next by a replay. The computer's columns
// come from one generator that starts with the run and carries on through every replay, as the
// game's own must; the player picks digits at random, full columns and non-columns included,
// and goes first in about half the games.
class RunModel {
 public:
  explicit RunModel(std::uint32_t playerSeed = 1);

  // The next game of the run; the last one answers "N" at PLAY AGAIN?, the others "Y".
  PlannedGame planGame(bool last);

 private:
  // Keys for one human turn up to a valid column, which the function returns.
  int typeHumanMove(const Board& board, std::vector<Key>& keys);

  WeightTable weights_;
  RandomGenerator computerRandom_;
  std::minstd_rand player_;
};

// The keys of the first `games` games of a run, in the --keys notation.
std::string keyScriptOfRun(int games);

}  // namespace zeltivor
